// A fresh program over a fresh working folder for each test, and a way to
// act "as the operator" once the program waits in a loop.
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "forms/program.h"
#include "forms/window_definition.h"

namespace qor::forms::testing {

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder =
            std::filesystem::temp_directory_path() / ("qor_forms_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        program = std::make_unique<Program>(folder, Clock(), output::Environment::fixed({}));
    }
    void TearDown() override
    {
        program.reset();
        std::filesystem::remove_all(folder);
    }

    // Runs `step` once the program is idle in whatever loop is running.
    static void later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }
    // Lets the program run what the operator's input posted (gui.h: the
    // one dispatcher), as the loop does once the input's handler returns.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    // A plain standard window with one button that releases it.
    void defineSimple(const std::string& name)
    {
        auto w = program->gui.defineWindow({name, "", 10, 10, 300, 200});
        w.button("Close", {10, 10}, "Close Window", [this] { program->gui.release(program->thisWindow); });
        w.end();
    }

    std::filesystem::path folder;
    std::unique_ptr<Program> program;
};

}  // namespace qor::forms::testing
