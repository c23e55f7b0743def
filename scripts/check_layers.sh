#!/usr/bin/env bash
# Fails when an #include crosses a layer the wrong way. The layers, bottom to top:
#   platform -> formats -> world -> audio -> sim -> net | render (not each other) -> ui -> app
# A folder of src/ may include the folders listed for it below; the tools build on the bottom
# three alone. Device code (the SDL platform, the text face) is included only by the two files
# of the targets that link SDL. ui, render and audio never write the game: they issue commands.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import pathlib, re, sys

ALLOWED = {
    "platform": {"platform"},
    "formats":  {"platform", "formats"},
    "world":    {"platform", "formats", "world"},
    "audio":    {"platform", "formats", "world", "audio"},
    "sim":      {"platform", "formats", "world", "audio", "sim"},
    "net":      {"platform", "formats", "world", "audio", "sim", "net"},
    "render":   {"platform", "formats", "world", "render"},
    "ui":       {"platform", "formats", "world", "audio", "sim", "net", "render", "ui"},
    "app":      {"platform", "formats", "world", "audio", "sim", "net", "render", "ui", "app"},
    "tools":    {"platform", "formats", "world"},
}
# The world takes only the shared names and the Files interface from the platform.
WORLD_PLATFORM = {"platform/basics.h", "platform/files.h"}
# Device code and the only files outside it that may include it.
DEVICE = ("platform/sdl/", "render/ttf/")
DEVICE_USERS = {"src/app/main.cpp", "src/app/runner.cpp"}

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
faults = []

def check(path, layer):
    rel = path.as_posix()
    for n, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        m = include.match(line)
        if not m:
            continue
        target = m.group(1)
        if ".." in pathlib.PurePosixPath(target).parts:
            faults.append(f"{rel}:{n}: {target}: include by folder from src/, not by a relative path")
            continue
        if "/" not in target:
            if layer == "tools":
                continue  # the tool's own folder
            faults.append(f"{rel}:{n}: {target}: name the folder (\"{layer}/...\")")
            continue
        top = target.split("/", 1)[0]
        if top not in ALLOWED["app"]:
            continue  # not one of ours (a library header given with a folder)
        if top not in ALLOWED[layer]:
            faults.append(f"{rel}:{n}: {target}: {layer} may include only "
                          + ", ".join(sorted(ALLOWED[layer])))
        elif layer == "world" and top == "platform" and target not in WORLD_PLATFORM:
            faults.append(f"{rel}:{n}: {target}: world takes only "
                          + " and ".join(sorted(WORLD_PLATFORM)) + " from platform")
        elif target.startswith(DEVICE) and not rel.startswith(DEVICE_DIRS) and rel not in DEVICE_USERS:
            faults.append(f"{rel}:{n}: {target}: device code (SDL) is included only by "
                          + " and ".join(sorted(DEVICE_USERS)))

DEVICE_DIRS = tuple("src/" + d for d in DEVICE)
for path in sorted(pathlib.Path("src").rglob("*")):
    if path.suffix not in (".h", ".cpp") or not path.is_file():
        continue
    layer = path.parts[1]
    if layer not in ALLOWED:
        faults.append(f"{path.as_posix()}:1: {layer}: not a layer (add it to scripts/check_layers.sh)")
        continue
    check(path, layer)
for path in sorted(pathlib.Path("tools").rglob("*")):
    if path.suffix in (".h", ".cpp") and path.is_file() and "tests" not in path.parts:
        check(path, "tools")

# The screens, the drawing and the sound read the game and change it only through commands: no
# assignment through a viewer's game, no writable pointer into it.
GAME_WRITE = re.compile(r"\bgame->\w+(\[[^]]*\])*\s*([-+*/|&^]?=(?!=)|\+\+|--)|(\+\+|--)\s*\w+\.game->"
                        r"|^\s*(int32_t|uint8_t)\s*\*\s*\w+\s*=\s*&?\w+\.game->")
for layer in ("ui", "render", "audio"):
    for path in sorted(pathlib.Path("src", layer).rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if GAME_WRITE.search(line.split("//")[0]):
                faults.append(f"{path.as_posix()}:{n}: {layer} writes the game; issue a command instead")

for f in faults:
    print(f)
if faults:
    print(f"check_layers: {len(faults)} fault(s) against the layers", file=sys.stderr)
    sys.exit(1)
print("check_layers: every include runs down the layers")
PY
