#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <exception>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "render/TestDisplay.h"

// One window and renderer for all the tests of a suite, on the test's own X display; each test
// fails clearly when there is none. `Suite` names the window.
template <class Suite>
class WindowSuite : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!testdisplay::PrivateXServer::Error().empty()) return;
        testdisplay::KeepGlDriversLoaded();
        try {
            platform::WindowSettings settings;
            settings.title = Suite::WindowTitle;
            settings.sync = platform::VerticalSync::Off;
            _window = new platform::Window(settings);
            _renderer = new platform::Renderer();
            _renderer->SetSamples(_window->Samples());
        } catch (const std::exception& failure) {
            _error = failure.what();
        }
    }
    static void TearDownTestSuite() {
        delete _renderer;
        delete _window;
        _renderer = nullptr;
        _window = nullptr;
        SDL_Quit();
    }
    void SetUp() override {
        ASSERT_EQ(testdisplay::PrivateXServer::Error(), "") << "cannot open a window here";
        ASSERT_EQ(_error, "") << "cannot render here";
    }

    static inline platform::Window* _window = nullptr;
    static inline platform::Renderer* _renderer = nullptr;
    static inline std::string _error;
};
