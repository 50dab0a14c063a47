#pragma once

#include <gtest/gtest.h>

#include "gfx/engine/engine.h"
#include "tests/game/core/game_test_context.h"

// The base of fixtures that make the game's classes without drawing: an engine with no device.
class GameEngineTest : public ::testing::Test {
protected:
    CGfxEngine m_engine;
};
