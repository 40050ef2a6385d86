"""The names of the state log's events, read from game/play/PlayEvents.h, the one place they
are defined: `play_events.CLEAR == "clear"`, `play_events.STAGE_PREFIX == "stage:"`, and
`play_events.UNTIL_NAMES`, the names --until accepts."""
import os
import re

HEADER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                      "game", "play", "PlayEvents.h")

_NAME = re.compile(r'inline constexpr const char\* (\w+) = "([^"]*)";')
_LIST = re.compile(r'inline constexpr const char\* (\w+)\[\] = \{([^}]*)\};')


def _read():
    with open(HEADER) as f:
        text = f.read()
    names = dict(_NAME.findall(text))
    lists = {}
    for key, items in _LIST.findall(text):
        values = []
        for item in (i.strip() for i in items.split(",")):
            if item:
                values.append(item.strip('"') if item.startswith('"') else names[item])
        lists[key] = values
    if not names:
        raise RuntimeError("no event names in " + HEADER)
    return names, lists


_names, _lists = _read()
globals().update(_names)
globals().update(_lists)
ALL = dict(_names)
