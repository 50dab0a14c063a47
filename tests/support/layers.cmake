# The layer each shared test helper needs, by file name without extension. tests/CMakeLists.txt
# builds one library of the helpers of each layer, and the layer check lets a test use the helpers
# of its own layer and those below it only.
set(support_layers platform foundation gfx)
set(support_helpers_platform captured_messages child_process fake_clock recording_sound_output
    temp_dir test_main)
set(support_helpers_foundation cached_script fuzz_seeds)
set(support_helpers_gfx demo_font gl_engine_fixture golden_image x_program)
