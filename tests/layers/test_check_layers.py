#!/usr/bin/env python3
"""The layer check on a small tree: each kind of wrong include is caught, allowed ones are not."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

FILES = {
    "engine/render/Device.h": '#include "engine/base/Ref.h"\n#include <vector>\n',
    "engine/render/SdlDevice.cpp": "#include <SDL2/SDL.h>\n",  # allowed: an engine source
    "engine/core/Bad.h": '#include "game/play/GameScene.h"\n#include <SDL.h>\n',
    "engine/core/Bad.cpp": '  #  include "platform/desktop/Runner.h"\n',
    "game/play/Ok.cpp": '#include "engine/core/Node.h"\n#include "game/app/AppInfo.h"\n',
    "game/play/Bad.cpp": '#include <SDL2/SDL_mixer.h>\n#include "tools/autoplay/AutoPlayer.h"\n',
    "game/hud/Bad.h": '#include "SDL_image.h"\n',
}
EXPECTED = [
    "engine/core/Bad.cpp:1: platform/desktop/Runner.h",
    "engine/core/Bad.h:1: game/play/GameScene.h",
    "engine/core/Bad.h:2: SDL.h",
    "game/hud/Bad.h:1: SDL_image.h",
    "game/play/Bad.cpp:1: SDL2/SDL_mixer.h",
    "game/play/Bad.cpp:2: tools/autoplay/AutoPlayer.h",
]


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def main():
    with tempfile.TemporaryDirectory() as root:
        for path, text in FILES.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        r = run(root)
        found = sorted(line.split(" (")[0] for line in r.stdout.splitlines())
        assert r.returncode != 0, "a tree with wrong includes passed"
        assert found == EXPECTED, f"caught {found}, expected {EXPECTED}"
        for path in list(FILES):
            if "Bad" in path:
                os.remove(os.path.join(root, path))
        r = run(root)
        assert r.returncode == 0 and not r.stdout, f"a clean tree failed: {r.stdout}{r.stderr}"
    print("ok")


if __name__ == "__main__":
    main()
