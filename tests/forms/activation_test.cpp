// Activation with nested loops, release, the this-window name, the end of
// the program.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <vector>

#include "core/error.h"
#include "forms/form_window.h"
#include "forms/program_ending.h"
#include "forms_fixture.h"

namespace qor::forms::testing {
namespace {

// Tests of nested activation. openSecondLater() sets up two loops, one inside the other, and
// `returned` records the order in which the activate() calls come back.
class ActivationTest : public FormsTest {
protected:
    // From the next idle moment, opens `second` over `first`; `whileOpen` runs
    // inside the second window's loop, `afterReturn` once its activation has
    // returned.
    void openSecondLater(std::function<void()> whileOpen, std::function<void()> afterReturn)
    {
        // The functions are captured by value because the step runs after openSecondLater() has
        // returned and its parameters are gone.
        later([this, whileOpen, afterReturn] {
            program->gui.runAction(Action([this, whileOpen, afterReturn] {
                                       defineSimple("second");
                                       // Has to be queued before activate(), which blocks until
                                       // the second loop ends.
                                       later(whileOpen);
                                       program->gui.activate("second");
                                       // " (open)" marks an activation that came back while its
                                       // window was still there.
                                       returned.push_back(std::string("second returned") +
                                                          (program->gui.isOpen("second") ? " (open)" : ""));
                                       // Queued, not called, so that it runs from the first
                                       // window's loop after this action has finished.
                                       later(afterReturn);
                                   }),
                                   "", "second");
        });
    }
    std::vector<std::string> returned;
};

TEST_F(ActivationTest, ReverseOrderReturnsEachActivationWhenItsWindowGoes)
{
    defineSimple("first");
    // Innermost first: releasing "second" ends its loop and releasing "first" ends the outer one,
    // so each activation ends with its own window.
    openSecondLater([this] { program->gui.release("second"); }, [this] { program->gui.release("first"); });
    program->gui.activate("first");
    returned.push_back("first returned");
    EXPECT_EQ(returned, (std::vector<std::string>{"second returned", "first returned"}));
}

TEST_F(ActivationTest, ClosingAnEarlierWindowFirstReturnsTheLaterActivation)
{
    defineSimple("first");
    // Loops end from the inside out, whichever window is released. Releasing "first" therefore
    // ends the inner loop, and the activation of "second" returns with its window still open; the
    // outer loop goes on until "second" is released as well.
    openSecondLater([this] { program->gui.release("first"); },
                    [this] {
                        EXPECT_TRUE(program->gui.isOpen("second"));
                        program->gui.release("second");
                    });
    program->gui.activate("first");
    returned.push_back("first returned");
    EXPECT_EQ(returned, (std::vector<std::string>{"second returned (open)", "first returned"}));
    EXPECT_FALSE(program->gui.isOpen("second"));
    EXPECT_FALSE(program->gui.isOpen("first"));
}

TEST_F(ActivationTest, AWriteAfterActivateReturnedMeetsAReleasedWindow)
{
    std::string error;
    // Runs inside the loop of activate() below, so the window is already gone when that call
    // returns.
    later([this] { program->gui.release("customers"); });
    try {
        auto w = program->gui.defineWindow({"customers", "", 0, 0, 300, 200});
        w.textBox("custname", {10, 10, 100, 20});
        w.end();
        program->gui.activate("customers");
        // The write looks the window up by name, and a released window is no longer found, so this
        // throws and does not write to a dead control.
        program->gui.setValueByName("customers", "custname", Value("Smith"));
    } catch (const RuntimeError& e) {
        error = e.message();
    }
    EXPECT_EQ(error, "Window: customers is not defined. Program terminated");
}

TEST_F(ActivationTest, ThisWindowNameIsRestoredAfterANestedWindow)
{
    std::vector<std::string> seen;
    auto w = program->gui.defineWindow({"charge", "", 0, 0, 300, 200});
    w.button("Lookup", {10, 10}, "Customer Look Up", [&] {
        seen.push_back(program->thisWindow);
        defineSimple("listcust");
        // Closes the nested window from within its own loop; it must be queued before the
        // activate() below.
        later([&] { static_cast<QAbstractButton*>(program->gui.control("listcust", "Close").widget)->click(); });
        program->gui.activate("listcust");
        seen.push_back(program->thisWindow);
        // Depends on the name having been restored: were it still "listcust", "charge" would stay
        // open and its loop would not end.
        program->gui.release(program->thisWindow);
    });
    w.end();
    later([&] { static_cast<QAbstractButton*>(program->gui.control("charge", "Lookup").widget)->click(); });
    program->gui.activate("charge");
    EXPECT_EQ(seen, (std::vector<std::string>{"charge", "charge"}));
    EXPECT_EQ(program->thisWindow, "");
    EXPECT_FALSE(program->gui.isOpen("charge"));
}

TEST_F(ActivationTest, AWindowAskedForWhileOpenComesToTheFrontAndReturnsAtOnce)
{
    defineSimple("customers");
    bool secondReturned = false;
    later([&] {
        // Window names ignore case, so "CUSTOMERS" finds the open "customers". The definition is
        // then not new, and the text box added to it is dropped, as the check for "extra" shows.
        auto again = program->gui.defineWindow({"CUSTOMERS", "other", 50, 50, 100, 100});
        EXPECT_FALSE(again.isNew());
        again.textBox("extra", {0, 0, 10, 10});
        again.end();
        program->gui.center("customers");
        // Returns at once, without starting a second loop for the same window; otherwise the
        // release below would never be reached.
        program->gui.activate("customers");
        secondReturned = true;
        EXPECT_EQ(program->gui.window("customers").findControl("extra"), nullptr);
        program->gui.release("customers");
    });
    program->gui.activate("customers");
    EXPECT_TRUE(secondReturned);
}

TEST_F(ActivationTest, NoticeWindowAskedForTwiceIsOneWindow)
{
    int returns = 0;
    later([&] {
        // Runs inside the loop of the outer JOBCOMPLETED(), whose window is still open.
        program->gui.JOBCOMPLETED();  // open already: returns at once
        ++returns;
        EXPECT_EQ(program->gui.openWindows().size(), 1u);
        FormWindow& notice = program->gui.window("taskdone");
        EXPECT_EQ(notice.frameGeometry().size(), QSize(307, 131));
        EXPECT_NE(notice.findControl("Label_1"), nullptr);
        // The folder is made first because saving an image does not create missing folders.
        QDir().mkpath(QStringLiteral(QOR_BINARY_DIR "/screenshots"));
        notice.grab().save(QStringLiteral(QOR_BINARY_DIR "/screenshots/notice_window.png"));
        notice.close();  // the close box
    });
    program->gui.JOBCOMPLETED();
    ++returns;
    // One return from the call made while the notice was open and one from the outer call after it
    // was closed.
    EXPECT_EQ(returns, 2);
    EXPECT_FALSE(program->gui.isOpen("taskdone"));
}

TEST_F(ActivationTest, ReleasingTheMainWindowEndsTheProgramWithoutReturning)
{
    bool mainReturned = false;
    bool innerReturned = false;
    auto w = program->gui.defineWindow({.name = "Win_1",
                                        .caption = "Main",
                                        .col = 20,
                                        .row = 20,
                                        .width = 800,
                                        .height = 600,
                                        .kind = WindowKind::Main});
    w.menu("Exit", {{"shut down software", {[this] { program->gui.release("Win_1"); }, "SOFTEXIT"}}});
    w.end();
    // Opens "customers" over the main window, so that the main window is released from inside a
    // nested loop.
    later([&] {
        program->gui.runAction(Action([&] {
                                   defineSimple("customers");
                                   later([this] { program->gui.release("Win_1"); });
                                   program->gui.activate("customers");
                                   innerReturned = true;
                               }),
                               "", "CUSTOMERS");
    });
    // Only runProgram() comes back. Both activate() calls are left without returning, so neither
    // flag is set, and the exit code is 0 because this is an ordinary end.
    program->gui.runProgram("MAIN", [&] {
        program->gui.activate("Win_1");
        mainReturned = true;
    });
    EXPECT_FALSE(innerReturned);
    EXPECT_FALSE(mainReturned);
    EXPECT_TRUE(program->gui.ending());
    EXPECT_EQ(program->gui.exitCode(), 0);
}

TEST_F(ActivationTest, ReleasingAStandardWindowNeverEndsTheMainLoop)
{
    auto w = program->gui.defineWindow(
        {.name = "Win_1", .col = 20, .row = 20, .width = 800, .height = 600, .kind = WindowKind::Main});
    w.end();
    defineSimple("stray");  // defined, never activated
    // "stray" has no loop of its own, so its release must not end the one that is running, which
    // belongs to the main window.
    later([this] { program->gui.release("stray"); });
    // Comes after the release of "stray". Had that ended the main loop, activate() would have
    // returned and set `after`.
    QTimer::singleShot(20, [this] { program->gui.release("Win_1"); });
    bool after = false;
    program->gui.runProgram("MAIN", [&] {
        program->gui.activate("Win_1");
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(program->gui.exitCode(), 0);
}

// The one dispatcher: a press is posted and starts only when no action is
// executing and its own button's action is not waiting; it is dropped, not
// kept, otherwise. A pump inside an action (a printer wait) starts nothing.
TEST_F(ActivationTest, APressWhileAnActionRunsOrItsOwnActionWaitsDoesNothing)
{
    int boxes = 0;
    int nested = 0;
    int pumps = 0;
    auto w = program->gui.defineWindow({"first", "", 10, 10, 300, 200});
    w.button("Box", {10, 10}, "Box", [&] {
        ++boxes;
        // Keeps this action executing until the box is answered, which is the state the later
        // press on "Box" has to meet.
        program->gui.messageBox("wait", "", BoxIcon::Information, false);
    });
    w.button("Nested", {10, 50}, "Nested", [&] {
        ++nested;
        defineSimple("second");
        program->gui.activate("second");
    });
    w.button("Pump", {10, 90}, "Pump", [&] {
        ++pumps;
        // Posts a press while this action is executing, then pumps the queue. The pump excludes
        // user input only, so the posted press is delivered here and has to be dropped.
        static_cast<QAbstractButton*>(program->gui.control("first", "Box").widget)->click();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    w.end();
    auto press = [this](const char* window, const char* button) {
        static_cast<QAbstractButton*>(program->gui.control(window, button).widget)->click();
    };
    // Each nested later() waits one more turn of the event loop, which gives the action posted by
    // the press before it time to start.
    later([&] {
        press("first", "Box");
        press("first", "Box");  // a double-click: the second waits in the queue
        later([&] {
            press("first", "Box");  // pressed while the box is up
            later([&] {
                ASSERT_EQ(program->gui.openBoxes().size(), 1u);
                // Answering the box lets the "Box" action finish, so that the next presses find no
                // action executing.
                program->gui.openBoxes().back()->button(QMessageBox::Ok)->click();
                later([&] {
                    press("first", "Nested");
                    later([&] {
                        press("first", "Nested");  // its action waits in "second"
                        // An action waiting in a window it opened does not block other buttons,
                        // only its own, so "Pump" runs while "Nested" is still inside activate().
                        press("first", "Pump");    // another button's runs
                        later([&] {
                            // A press on a window released before its turn.
                            press("second", "Close");
                            // The press on "Close" is still in the queue when its window goes, and
                            // it must do nothing when its turn comes. The release also lets the
                            // "Nested" action return.
                            program->gui.release("second");
                            later([&] { program->gui.release("first"); });
                        });
                    });
                });
            });
        });
    });
    program->gui.activate("first");
    // "Box" was pressed four times: twice at the start, once while its box was up and once by
    // "Pump". Only the first started its action, and of the two presses on "Nested" only the first
    // did.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(pumps, 1);
}

// What a window's controls held is handed back by its activation, after the
// window is gone.
TEST_F(ActivationTest, ActivationHandsBackTheReleasedWindowsValues)
{
    auto w = program->gui.defineWindow({"dialog", "", 10, 10, 300, 200});
    w.textBox("number", {10, 10, 100, 20}, "card");
    w.end();
    later([this] {
        program->gui.setValueByName("dialog", "number", Value(std::string("1234")));
        // Closes the window the way an operator does, not through release(), and the values must
        // still be handed over.
        program->gui.window("dialog").close();  // the close box
    });
    const WindowValues values = program->gui.activate("dialog");
    EXPECT_FALSE(program->gui.isOpen("dialog"));
    EXPECT_TRUE(values.released());
    // The values are a copy that outlives the controls, and names in it ignore case.
    EXPECT_EQ(values.textByName("NUMBER"), "1234");
}

}  // namespace
}  // namespace qor::forms::testing
