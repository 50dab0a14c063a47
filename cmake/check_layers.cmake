# Fails when a file includes a header its place in the stack may not see:
#   - the engine's layers, platform < foundation < audio, net < gfx, and the rooms of gfx/;
#   - the game's rooms, core < stage < files < session < combat < multiplayer < play < screens < app,
#     on top of the engine;
#   - tools/editor on the engine and the game's rooms up to screens, and tools/developer, the
#     developer program, on top of the editor and game/app;
#   - a test of a layer or room (tests/<layer>/..., tests/game/<room>/, tests/tools/<room>/; the
#     files directly in tests/game/ test the app room) sees what its layer or room sees, the tests
#     of those and the helpers of tests/support/ of those layers (tests/support/layers.cmake);
#   - only platform/ and its tests include a machine library's headers (SDL, GL, EGL, KHR, OpenAL,
#     mpg123, Dear ImGui's back ends); bench/, fuzz/ and data/ are held to this rule alone.
# Every include is resolved as the compiler resolves it ("..." beside the including file first, then
# from the source root; <...> from the source root), so relative paths and angle brackets are held
# to the same rules; includes inside #if count as well.
# Usage: cmake -DSOURCE_DIR=<root> -P check_layers.cmake

set(top_folders platform foundation audio net gfx game tools tests bench fuzz data)
set(machine_headers "SDL|GL/|GLES[0-9]*/|EGL/|KHR/|glad/|epoxy/|AL/|mpg123|fmt123|out123|imgui_impl_")

set(rule_engine "the engine's layers stack platform < foundation < audio, net < gfx and include no \
game, tool or test code")
set(rule_gfx "the gfx rooms stack image < device < math < resources < 2d < scene < level, effects < gui \
< engine")
set(rule_game "the game's rooms stack core < stage < files < session < combat < multiplayer < play < \
screens < app above the engine and include no tool or test code")
set(rule_tools "tools/editor sits on the engine and the game's rooms up to screens, tools/developer on \
the editor and game/app")
set(rule_tests "a test includes only what the layer or room it tests may include, the tests of those \
and the tests/support helpers of their layers")
set(rule_machine "only platform/ and tests/platform/ include SDL, GL, EGL, KHR, OpenAL, mpg123 or Dear \
ImGui back-end headers")

# What each part of the source tree may include, its own first.
set(allowed_platform platform)
set(allowed_foundation foundation platform)
set(allowed_audio audio foundation platform)
set(allowed_net net foundation platform)

# The rooms of the graphics layer, lowest first; level and effects stand side by side, neither
# includes the other.
set(gfx_rooms image device math resources 2d scene level effects gui engine)
set(gfx_allowed_image image)
set(gfx_allowed_device device image)
set(gfx_allowed_math math device image)
set(gfx_allowed_resources resources math device image)
set(gfx_allowed_2d 2d resources math device image)
set(gfx_allowed_scene scene 2d resources math device image)
set(gfx_allowed_level level scene 2d resources math device image)
set(gfx_allowed_effects effects scene 2d resources math device image)
set(gfx_allowed_gui gui level effects scene 2d resources math device image)
set(gfx_allowed_engine engine gui level effects scene 2d resources math device image)
foreach(room ${gfx_rooms})
    list(TRANSFORM gfx_allowed_${room} PREPEND gfx/ OUTPUT_VARIABLE inside)
    set(allowed_gfx/${room} ${inside} audio foundation platform)
endforeach()
set(engine ${allowed_gfx/engine} net)

# The game's rooms, lowest first, each on every room before it and the whole engine.
set(game_rooms core stage files session combat multiplayer play screens app)
set(below ${engine})
foreach(room ${game_rooms})
    list(PREPEND below game/${room})
    set(allowed_game/${room} ${below})
endforeach()

set(allowed_tools/editor tools/editor ${allowed_game/screens})
set(allowed_tools/developer tools/developer tools/editor ${allowed_game/app})

# The shared test helpers by layer. A helper the table does not name is in no layer.
set(support_layers "")
if(EXISTS "${SOURCE_DIR}/tests/support/layers.cmake")
    include("${SOURCE_DIR}/tests/support/layers.cmake")
endif()
foreach(layer ${support_layers})
    foreach(helper ${support_helpers_${layer}})
        set(support_layer_${helper} ${layer})
    endforeach()
endforeach()

# The top part of each engine layer: a test or helper that sees it sees the layer's helpers.
set(layer_top_platform platform)
set(layer_top_foundation foundation)
set(layer_top_audio audio)
set(layer_top_net net)
set(layer_top_gfx gfx/engine)

# A test sees what the part it tests sees, the tests of each of those parts, the helpers of the
# layers among them and, from the foundation up, the data generators.
function(test_allowed tested out)
    set(result "")
    foreach(part ${tested})
        list(APPEND result ${part})
        if(part MATCHES "^(game|tools)/")
            list(APPEND result tests/${part})
        else()
            string(REGEX REPLACE "/.*" "" layer "${part}")
            list(APPEND result tests/${layer})
        endif()
    endforeach()
    foreach(layer ${support_layers})
        list(FIND tested "${layer_top_${layer}}" seen)
        if(NOT seen EQUAL -1)
            list(APPEND result tests/support/${layer})
        endif()
    endforeach()
    list(FIND tested foundation seen)
    if(NOT seen EQUAL -1)
        list(APPEND result data)
    endif()
    list(REMOVE_DUPLICATES result)
    set(${out} ${result} PARENT_SCOPE)
endfunction()

foreach(layer platform foundation audio net)
    test_allowed("${allowed_${layer}}" allowed_tests/${layer})
endforeach()
test_allowed("${allowed_gfx/engine}" allowed_tests/gfx)
foreach(room ${game_rooms})
    test_allowed("${allowed_game/${room}}" allowed_tests/game/${room})
endforeach()
foreach(room editor developer)
    test_allowed("${allowed_tools/${room}}" allowed_tests/tools/${room})
endforeach()
foreach(layer ${support_layers})
    test_allowed("${allowed_${layer_top_${layer}}}" allowed_tests/support/${layer})
endforeach()

# The part of the tree a file (relative to the source root) belongs to: a layer, a room, a test
# folder or a helper's layer; the bare top folder for a file outside the rooms.
function(part_of relative out)
    if(relative MATCHES "^(platform|foundation|audio|net)/")
        set(part ${CMAKE_MATCH_1})
    elseif(relative MATCHES "^(gfx|game|tools)/([^/]+)/")
        set(part ${CMAKE_MATCH_1}/${CMAKE_MATCH_2})
    elseif(relative MATCHES "^tests/(platform|foundation|audio|net|gfx)/")
        set(part tests/${CMAKE_MATCH_1})
    elseif(relative MATCHES "^tests/(game|tools)/([^/]+)/")
        set(part tests/${CMAKE_MATCH_1}/${CMAKE_MATCH_2})
    elseif(relative MATCHES "^tests/game/[^/]+$")
        set(part tests/game/app)
    elseif(relative MATCHES "^tests/support/([^/.]+)[^/]*$")
        set(part tests/support)
        if(DEFINED support_layer_${CMAKE_MATCH_1})
            set(part tests/support/${support_layer_${CMAKE_MATCH_1}})
        endif()
    elseif(relative MATCHES "^([^/]+)/")
        set(part ${CMAKE_MATCH_1})
    else()
        set(part "")
    endif()
    set(${out} "${part}" PARENT_SCOPE)
endfunction()

# The given path relative to the source root after normalizing, or "" when it lies outside.
function(inside_tree path out)
    cmake_path(ABSOLUTE_PATH path NORMALIZE)
    cmake_path(IS_PREFIX SOURCE_DIR "${path}" NORMALIZE inside)
    set(relative "")
    if(inside)
        file(RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
    endif()
    set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# The file an include names, relative to the source root, or "" for one outside the tree (a
# system or library header). A header that does not exist yet still names its place: beside the
# including file when the path starts with ./ or ../, in the tree when it starts with a top folder.
# What a name means from the source root is kept in root_<name> of the caller, as most names
# recur.
function(resolve_include including_dir delimiter name out)
    if(delimiter STREQUAL "\"")
        set(beside "${including_dir}/${name}")
        if((EXISTS "${beside}" AND NOT IS_DIRECTORY "${beside}") OR name MATCHES "^\\.\\.?/")
            inside_tree("${beside}" relative)
            set(${out} "${relative}" PARENT_SCOPE)
            return()
        endif()
    endif()
    if(NOT DEFINED root_${name})
        set(from_root "${SOURCE_DIR}/${name}")
        set(relative "")
        if(EXISTS "${from_root}" AND NOT IS_DIRECTORY "${from_root}")
            inside_tree("${from_root}" relative)
        elseif(name MATCHES "^([a-z_0-9]+)/")
            list(FIND top_folders "${CMAKE_MATCH_1}" known)
            if(NOT known EQUAL -1)
                inside_tree("${from_root}" relative)
            endif()
        endif()
        set(root_${name} "${relative}")
        set(root_${name} "${relative}" PARENT_SCOPE)
    endif()
    set(${out} "${root_${name}}" PARENT_SCOPE)
endfunction()

# The rule a refused include of the given part breaks.
function(rule_of part target out)
    if(part MATCHES "^gfx/" AND target MATCHES "^gfx/")
        set(rule "${rule_gfx}")
    elseif(part MATCHES "^(game|tools|tests)")
        set(rule "${rule_${CMAKE_MATCH_1}}")
    else()
        set(rule "${rule_engine}")
    endif()
    set(${out} "${rule}" PARENT_SCOPE)
endfunction()

# Why a file is in no part of the stack, or "" when it is in one.
function(misplaced part out)
    set(reason "")
    if(part MATCHES "^(gfx|game|tools)(/|$)")
        set(order_gfx "${gfx_rooms}")
        set(order_game "${game_rooms}")
        set(order_tools editor developer)
        list(JOIN order_${CMAKE_MATCH_1} " " order)
        set(reason "not in a room of ${CMAKE_MATCH_1}/ (${order})")
    elseif(part MATCHES "^tests/support")
        set(reason "a test helper that tests/support/layers.cmake puts in no layer")
    else()
        set(reason "a test outside the folders of the layers and rooms it could test")
    endif()
    set(${out} "${reason}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(top ${top_folders})
    file(GLOB_RECURSE files "${SOURCE_DIR}/${top}/*.h" "${SOURCE_DIR}/${top}/*.hpp"
        "${SOURCE_DIR}/${top}/*.inl" "${SOURCE_DIR}/${top}/*.cpp")
    foreach(file ${files})
        file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
        part_of("${relative}" part)
        # bench/, fuzz/ and data/ stand outside the stack; only the machine libraries are kept
        # from them.
        set(outside OFF)
        if(top STREQUAL "bench" OR top STREQUAL "fuzz" OR top STREQUAL "data")
            set(outside ON)
        elseif(NOT DEFINED allowed_${part})
            misplaced("${part}" reason)
            list(APPEND faults "${relative}: ${reason}")
            continue()
        endif()
        set(machine_allowed OFF)
        if(part STREQUAL "platform" OR part STREQUAL "tests/platform")
            set(machine_allowed ON)
        endif()
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
        get_filename_component(including_dir "${file}" DIRECTORY)
        foreach(line ${includes})
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
                if(NOT outside)
                    list(APPEND faults "${relative}: ${line} (an include the check cannot read)")
                endif()
                continue()
            endif()
            set(delimiter "${CMAKE_MATCH_1}")
            set(name "${CMAKE_MATCH_2}")
            resolve_include("${including_dir}" "${delimiter}" "${name}" target)
            if(NOT target)
                if(NOT machine_allowed AND name MATCHES "^(${machine_headers})")
                    list(APPEND faults "${relative}: ${line} (${rule_machine})")
                endif()
                continue()
            endif()
            if(outside)
                continue()
            endif()
            part_of("${target}" target_part)
            list(FIND allowed_${part} "${target_part}" permitted)
            if(permitted EQUAL -1)
                rule_of("${part}" "${target_part}" rule)
                list(APPEND faults
                    "${relative}: ${line} (${part} may not include ${target}: ${rule})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(LENGTH faults count)
    list(JOIN faults "\n  " report)
    message(FATAL_ERROR "Layer check failed, ${count} refused:\n  ${report}")
endif()
