#!/usr/bin/env python3
"""Writes Particles/<name>.plist for every effect in effects.toml.

The files are XML property lists in the particle designer's layout: one flat
dict with every key the particle loader knows, always all of them and always
in the same order, so that a diff shows exactly which value changed. Textures
are referred to by file name (no embedded image data).

usage: make_particles.py OUT_DIR
"""

import os
import sys
import tomllib

HERE = os.path.dirname(os.path.abspath(__file__))
BLENDS = {"add": (770, 1), "alpha": (770, 771)}

DEFAULTS = {
    "max_particles": 50, "duration": -1.0, "emission_rate": None,
    "life": 1.0, "life_var": 0.0, "angle": 90.0, "angle_var": 0.0,
    "source_pos": [0.0, 0.0], "source_var": [0.0, 0.0],
    "size": 32.0, "size_var": 0.0, "end_size": -1.0, "end_size_var": 0.0,
    "start_color": [1.0, 1.0, 1.0, 1.0], "start_color_var": [0.0, 0.0, 0.0, 0.0],
    "end_color": [1.0, 1.0, 1.0, 0.0], "end_color_var": [0.0, 0.0, 0.0, 0.0],
    "spin_start": 0.0, "spin_start_var": 0.0, "spin_end": 0.0, "spin_end_var": 0.0,
    "blend": "alpha", "mode": "gravity", "gravity": [0.0, 0.0],
    "speed": 0.0, "speed_var": 0.0, "radial_accel": 0.0, "radial_accel_var": 0.0,
    "tangential_accel": 0.0, "tangential_accel_var": 0.0, "rotation_is_dir": False,
    "max_radius": 0.0, "max_radius_var": 0.0, "min_radius": 0.0, "min_radius_var": 0.0,
    "rotate_per_second": 0.0, "rotate_per_second_var": 0.0,
}


def real(v):
    text = repr(float(v))
    return text[:-2] if text.endswith(".0") else text


def entries(e):
    """(key, kind, value) in the file's fixed order."""
    rate = e["emission_rate"]
    if rate is None:
        rate = e["max_particles"] / e["life"]
    src, dst = BLENDS[e["blend"]]
    rgba = ("Red", "Green", "Blue", "Alpha")
    out = [
        ("textureFileName", "string", e["texture"]),
        ("maxParticles", "integer", int(e["max_particles"])),
        ("duration", "real", e["duration"]),
        ("emissionRate", "real", rate),
        ("particleLifespan", "real", e["life"]),
        ("particleLifespanVariance", "real", e["life_var"]),
        ("angle", "real", e["angle"]),
        ("angleVariance", "real", e["angle_var"]),
        ("sourcePositionx", "real", e["source_pos"][0]),
        ("sourcePositiony", "real", e["source_pos"][1]),
        ("sourcePositionVariancex", "real", e["source_var"][0]),
        ("sourcePositionVariancey", "real", e["source_var"][1]),
        ("startParticleSize", "real", e["size"]),
        ("startParticleSizeVariance", "real", e["size_var"]),
        ("finishParticleSize", "real", e["end_size"]),
        ("finishParticleSizeVariance", "real", e["end_size_var"]),
    ]
    for prefix, key in (("startColor", "start_color"), ("startColorVariance", "start_color_var"),
                        ("finishColor", "end_color"), ("finishColorVariance", "end_color_var")):
        out += [(prefix + c, "real", v) for c, v in zip(rgba, e[key])]
    out += [
        ("rotationStart", "real", e["spin_start"]),
        ("rotationStartVariance", "real", e["spin_start_var"]),
        ("rotationEnd", "real", e["spin_end"]),
        ("rotationEndVariance", "real", e["spin_end_var"]),
        ("blendFuncSource", "integer", src),
        ("blendFuncDestination", "integer", dst),
        ("emitterType", "integer", {"gravity": 0, "radius": 1}[e["mode"]]),
        ("gravityx", "real", e["gravity"][0]),
        ("gravityy", "real", e["gravity"][1]),
        ("speed", "real", e["speed"]),
        ("speedVariance", "real", e["speed_var"]),
        ("radialAcceleration", "real", e["radial_accel"]),
        ("radialAccelVariance", "real", e["radial_accel_var"]),
        ("tangentialAcceleration", "real", e["tangential_accel"]),
        ("tangentialAccelVariance", "real", e["tangential_accel_var"]),
        ("rotationIsDir", "bool", e["rotation_is_dir"]),
        ("maxRadius", "real", e["max_radius"]),
        ("maxRadiusVariance", "real", e["max_radius_var"]),
        ("minRadius", "real", e["min_radius"]),
        ("minRadiusVariance", "real", e["min_radius_var"]),
        ("rotatePerSecond", "real", e["rotate_per_second"]),
        ("rotatePerSecondVariance", "real", e["rotate_per_second_var"]),
        ("yCoordFlipped", "integer", 1),
    ]
    return out


def plist(e):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for key, kind, value in entries(e):
        lines.append(f"\t<key>{key}</key>")
        if kind == "bool":
            lines.append("\t<true/>" if value else "\t<false/>")
        elif kind == "real":
            lines.append(f"\t<real>{real(value)}</real>")
        elif kind == "integer":
            lines.append(f"\t<integer>{int(value)}</integer>")
        else:
            lines.append(f"\t<string>{value}</string>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(HERE, "effects.toml"), "rb") as f:
        effects = tomllib.load(f)
    for name, values in effects.items():
        unknown = set(values) - set(DEFAULTS) - {"texture"}
        if unknown:
            raise SystemExit(f"{name}: unknown settings {sorted(unknown)}")
        e = dict(DEFAULTS, **values)
        with open(os.path.join(out_dir, name + ".plist"), "w", encoding="utf-8", newline="\n") as f:
            f.write(plist(e))


if __name__ == "__main__":
    main()
