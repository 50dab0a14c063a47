# The layer check on a small tree of its own: the clean tree, which includes across every layer and
# room in every allowed form, must pass; then every row of the table plants one file in it, and the
# check must refuse each with one message naming the file, the include and the rule, and nothing
# else. No planted file is included by another, so one run judges them all.
# Usage: cmake -DCHECK=<check_layers.cmake> -DWORK_DIR=<scratch folder> -P layer_check_test.cmake

# Each entry: file | content; "\n" separates lines.
set(clean_tree
    [[platform/sdl/window.h|#include <SDL.h>\n#include <SDL2/SDL_video.h>]]
    [[platform/gl/device.cpp|#include "../sdl/window.h"\n#if defined(USE_EGL)\n#  include <EGL/egl.h>\n#  include <KHR/khrplatform.h>\n#endif\n#include <GL/gl.h>\n#include <AL/al.h>\n#include <mpg123.h>\n#include <imgui_impl_sdl.h>]]
    [[foundation/log.h|#include "platform/sdl/window.h"\n#include <vector>]]
    [[audio/sound.h|#include "../foundation/log.h"]]
    [[net/socket.h|#include <foundation/log.h>]]
    [[gfx/image/image.h|#include "foundation/log.h"]]
    [[gfx/scene/scene.h|#include "../image/image.h"\n#include "audio/sound.h"]]
    [[gfx/level/level.h|#include "gfx/scene/scene.h"]]
    [[gfx/effects/effect.h|#include "gfx/scene/scene.h"]]
    [[gfx/engine/engine_part.h|#include <gfx/image/image.h>]]
    [[gfx/engine/engine.h|#include "gfx/level/level.h"\n#include "gfx/effects/effect.h"\n#include "engine_part.h"]]
    [[game/core/context.h|#include "gfx/engine/engine.h"\n#include "net/socket.h"]]
    [[game/stage/stage.h|#include "game/core/context.h"]]
    [[game/files/settings.h|#include "../stage/stage.h"]]
    [[game/session/player_state.h|#include <game/files/settings.h>]]
    [[game/combat/enemy.h|#include "game/session/player_state.h"]]
    [[game/multiplayer/port.h|#include "game/combat/enemy.h"]]
    [[game/play/play_stage.h|#include "game/multiplayer/port.h"]]
    [[game/screens/menu.h|#include "game/play/play_stage.h"]]
    [[game/app/app.h|#include "game/screens/menu.h"]]
    [[game/app/main.cpp|#include "app.h"]]
    [[tools/editor/editor.h|#include "game/screens/menu.h"\n#include <imgui.h>]]
    [[tools/developer/developer_main.cpp|#include "game/app/app.h"\n#include "tools/editor/editor.h"]]
    [[tests/support/temp_dir.h|#include "platform/sdl/window.h"]]
    [[tests/support/cached_script.h|#include "temp_dir.h"\n#include "foundation/log.h"\n#include "data/generators/writer.h"]]
    [[tests/support/golden_image.h|#include "gfx/engine/engine.h"\n#include "tests/support/cached_script.h"]]
    [[tests/platform/sdl/window_test.cpp|#include <SDL.h>\n#include "platform/sdl/window.h"\n#include "tests/support/temp_dir.h"]]
    [[tests/foundation/log_test.cpp|#include "foundation/log.h"\n#include "tests/support/cached_script.h"\n#include "data/generators/writer.h"]]
    [[tests/net/net_fixture.h|#include "net/socket.h"]]
    [[tests/gfx/recording_fixture.h|#include "gfx/engine/engine.h"\n#include "tests/support/golden_image.h"]]
    [[tests/gfx/image/image_test.cpp|#include "../recording_fixture.h"\n#include "gfx/engine/engine.h"]]
    [[tests/game/combat/combat_fixture.h|#include "game/combat/enemy.h"\n#include "tests/gfx/recording_fixture.h"\n#include "tests/net/net_fixture.h"]]
    [[tests/game/screens/menu_test.cpp|#include "game/screens/menu.h"\n#include "../combat/combat_fixture.h"]]
    [[tests/game/app_test.cpp|#include "game/app/app.h"\n#include "tests/game/combat/combat_fixture.h"]]
    [[tests/tools/editor/editor_test.cpp|#include "tools/editor/editor.h"\n#include "tests/game/combat/combat_fixture.h"\n#include "tests/support/golden_image.h"]]
    [[data/generators/writer.h|#include "foundation/log.h"\n#include FT_FREETYPE_H]]
    [[bench/frame_bench.cpp|#include "gfx/engine/engine.h"\n#include "game/app/app.h"]]
    [[fuzz/settings_fuzz.cpp|#include "game/files/settings.h"\n#include "tests/net/net_fixture.h"]])

set(support_table [[
set(support_layers platform foundation gfx)
set(support_helpers_platform temp_dir)
set(support_helpers_foundation cached_script)
set(support_helpers_gfx golden_image)
]])

# Each row: file planted | its content | what its refusal must say after the file and the include
# line (or after the file alone when the content is empty).
set(refusals
    # The game's rooms.
    [[game/combat/upward.cpp|#include "game/play/play_stage.h"|game/combat may not include game/play/play_stage.h: the game's rooms]]
    [[game/combat/relative.cpp|#include "../play/play_stage.h"|game/combat may not include game/play/play_stage.h]]
    [[game/stage/angle.cpp|#include <game/app/app.h>|game/stage may not include game/app/app.h]]
    [[game/core/bottom.h|#include "game/session/player_state.h"|game/core may not include game/session/player_state.h]]
    [[game/stage/circle.h|#include "game/files/settings.h"|game/stage may not include game/files/settings.h]]
    [[game/multiplayer/upward.cpp|#include "game/screens/menu.h"|game/multiplayer may not include game/screens/menu.h]]
    [[game/play/missing.cpp|#include "game/screens/not_written_yet.h"|game/play may not include game/screens/not_written_yet.h]]
    [[game/screens/missing.cpp|#include "../app/not_written_yet.h"|game/screens may not include game/app/not_written_yet.h]]
    [[game/app/tools.cpp|#include "tools/editor/editor.h"|game/app may not include tools/editor/editor.h: the game's rooms]]
    [[game/play/tests.cpp|#include "tests/support/temp_dir.h"|game/play may not include tests/support/temp_dir.h]]
    # The engine's layers and the rooms of gfx/.
    [[gfx/engine/game.cpp|#include "game/app/app.h"|gfx/engine may not include game/app/app.h: the engine's layers]]
    [[platform/sdl/game.cpp|#include <game/core/context.h>|platform may not include game/core/context.h]]
    [[foundation/tools.cpp|#include "tools/editor/editor.h"|foundation may not include tools/editor/editor.h]]
    [[foundation/upward.cpp|#include "../audio/sound.h"|foundation may not include audio/sound.h]]
    [[audio/beside.cpp|#include "net/socket.h"|audio may not include net/socket.h]]
    [[net/tests.cpp|#include "tests/support/temp_dir.h"|net may not include tests/support/temp_dir.h]]
    [[gfx/scene/upward.cpp|#include "../engine/engine.h"|gfx/scene may not include gfx/engine/engine.h: the gfx rooms]]
    [[gfx/level/beside.cpp|#include "gfx/effects/effect.h"|gfx/level may not include gfx/effects/effect.h]]
    # The tools.
    [[tools/editor/app.cpp|#include "game/app/app.h"|tools/editor may not include game/app/app.h: tools/editor sits]]
    [[tools/editor/tests.cpp|#include "tests/support/temp_dir.h"|tools/editor may not include tests/support/temp_dir.h]]
    # The machine libraries, in every form, conditional ones too.
    [[game/play/gl.cpp|#include <GL/gl.h>|only platform/]]
    [[gfx/device/sdl.cpp|#include <SDL2/SDL.h>|only platform/]]
    [[gfx/engine/sdl_quoted.cpp|#include "SDL.h"|only platform/]]
    [[game/app/conditional.cpp|#ifdef FARROWDALE_DEVELOPER\n#  include <SDL_keyboard.h>\n#endif|only platform/]]
    [[audio/openal.cpp|#include <AL/alc.h>|only platform/]]
    [[audio/mp3.cpp|#include <mpg123.h>|only platform/]]
    [[game/app/egl.cpp|#include <EGL/egl.h>|only platform/]]
    [[gfx/device/khr.cpp|#include <KHR/khrplatform.h>|only platform/]]
    [[tools/editor/backend.cpp|#include <imgui_impl_opengl2.h>|only platform/]]
    [[tests/gfx/device/sdl_test.cpp|#include <SDL.h>|only platform/]]
    [[bench/gl_bench.cpp|#include <GL/glext.h>|only platform/]]
    # The tests.
    [[tests/platform/sdl/upward_test.cpp|#include "foundation/log.h"|tests/platform may not include foundation/log.h: a test]]
    [[tests/foundation/helper_test.cpp|#include "tests/support/golden_image.h"|tests/foundation may not include tests/support/golden_image.h]]
    [[tests/game/combat/upward_test.cpp|#include "game/play/play_stage.h"|tests/game/combat may not include game/play/play_stage.h]]
    [[tests/game/stage/fixture_test.cpp|#include "../combat/combat_fixture.h"|tests/game/stage may not include tests/game/combat/combat_fixture.h]]
    [[tests/gfx/scene/game_test.cpp|#include "game/core/context.h"|tests/gfx may not include game/core/context.h]]
    [[tests/audio/beside_test.cpp|#include "tests/net/net_fixture.h"|tests/audio may not include tests/net/net_fixture.h]]
    [[tests/tools/editor/app_test.cpp|#include "game/app/app.h"|tests/tools/editor may not include game/app/app.h]]
    [[tests/support/temp_dir.cpp|#include "gfx/engine/engine.h"|tests/support/platform may not include gfx/engine/engine.h]]
    # Files outside the stack and includes the check cannot follow.
    [[game/loose.h||not in a room of game/]]
    [[game/lobby/lobby.h||not in a room of game/]]
    [[gfx/loose.h||not in a room of gfx/]]
    [[tools/loose.cpp||not in a room of tools/]]
    [[tests/support/unlisted.h||a test helper that tests/support/layers.cmake puts in no layer]]
    [[tests/stray_test.cpp||a test outside the folders]]
    [[game/app/macro.cpp|#include GAME_HEADER|(an include the check cannot read)]])

# Writes content, whose lines are separated by "\n", to the file of the tree.
function(plant tree file content)
    string(REPLACE "\\n" "\n" text "${content}")
    file(WRITE "${tree}/${file}" "${text}\n")
endfunction()

# Runs the check on the tree; sets <out>_status and <out>_output.
function(run_check tree out)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -P "${CHECK}"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${out}_status "${status}" PARENT_SCOPE)
    set(${out}_output "${output}" PARENT_SCOPE)
endfunction()

set(tree "${WORK_DIR}/tree")
file(REMOVE_RECURSE "${WORK_DIR}")
file(WRITE "${tree}/tests/support/layers.cmake" "${support_table}")
foreach(entry ${clean_tree})
    string(REGEX MATCH "^([^|]+)\\|(.*)$" parts "${entry}")
    plant("${tree}" "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
endforeach()

set(failures "")
run_check("${tree}" clean)
if(NOT clean_status EQUAL 0)
    list(APPEND failures "the clean tree was refused:\n${clean_output}")
endif()

list(LENGTH refusals rows)
set(expectations "")
foreach(row ${refusals})
    string(REGEX MATCH "^([^|]+)\\|([^|]*)\\|(.*)$" parts "${row}")
    set(file "${CMAKE_MATCH_1}")
    set(content "${CMAKE_MATCH_2}")
    set(said "${CMAKE_MATCH_3}")
    set(expected " ${file}: ${said}")
    if(content)
        # The include the message must quote is the row's last include line.
        string(REPLACE "\\n" ";" lines "${content}")
        list(FILTER lines INCLUDE REGEX "^[ \t]*#[ \t]*include")
        list(POP_BACK lines include_line)
        set(expected " ${file}: ${include_line} (")
    endif()
    plant("${tree}" "${file}" "${content}")
    list(APPEND expectations "${expected}|${said}")
endforeach()

run_check("${tree}" planted)
if(planted_status EQUAL 0)
    list(APPEND failures "the planted tree was accepted")
elseif(NOT planted_output MATCHES "failed, ${rows} refused:")
    list(APPEND failures "not exactly ${rows} refusals, one for each planted file")
endif()
foreach(expectation ${expectations})
    string(REGEX MATCH "^([^|]+)\\|(.*)$" parts "${expectation}")
    set(expected "${CMAKE_MATCH_1}")
    set(said "${CMAKE_MATCH_2}")
    string(FIND "${planted_output}" "${expected}" at)
    if(at EQUAL -1)
        list(APPEND failures "no refusal says \"${expected}\"")
        continue()
    endif()
    string(SUBSTRING "${planted_output}" ${at} -1 rest)
    string(FIND "${rest}" "\n" end)
    string(SUBSTRING "${rest}" 0 ${end} refusal)
    string(FIND "${refusal}" "${said}" explained)
    if(explained EQUAL -1)
        list(APPEND failures "the refusal \"${refusal}\" does not say \"${said}\"")
    endif()
endforeach()
if(failures)
    list(JOIN failures "\n" report)
    message(FATAL_ERROR "${report}\nThe check said on the planted tree:\n${planted_output}")
endif()
message(STATUS "The clean tree passed and all ${rows} planted includes were refused.")
