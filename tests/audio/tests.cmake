# The sound system on a machine without a sound card: OpenAL gets no output driver at all.
add_test(NAME audio_without_sound_device
    COMMAND audio_tests --gtest_filter=SoundWithoutDevice.*)
set_tests_properties(audio_without_sound_device PROPERTIES
    LABELS audio
    ENVIRONMENT "ALSOFT_DRIVERS=none;FARROWDALE_NO_SOUND_DEVICE=1")
