// The message queue on the headless host: GetMessage's order, the script, -1 when input has
// ended, sends against posts, TranslateMessage's characters and TranslateAccelerator.
#include "user_fixture.h"

namespace usertest {
namespace {

// Numbers above WM_USER are private to the program, so these cannot be confused with messages the
// system makes.
constexpr UINT kFirst = WM_USER + 1;
constexpr UINT kSecond = WM_USER + 2;

using MessageQueueTest = UserTest;

TEST_F(MessageQueueTest, PostedMessagesComeFirstThenPaintThenQuitThenMinusOneWhenInputEnds) {
    HWND w = makeWindow();
    // The requests are made in the reverse of the order expected below: quit first, then the
    // paint, then the posts. The result therefore shows priority and not the order of arrival.
    PostQuitMessage(3);
    InvalidateRect(w, nullptr, FALSE);
    PostMessage(w, kFirst, 1, 2);
    PostMessage(w, kSecond, 0, 0);

    MSG msg;
    // GetMessage answers 1 for an ordinary message, 0 for WM_QUIT and -1 once input has ended, so
    // a loop testing only for nonzero would not stop at -1.
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, kFirst);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, 2);
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, kSecond);
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    EXPECT_EQ(msg.hwnd, w);
    // Without this dispatch the window would stay invalid, and the next call would offer WM_PAINT
    // again before the quit.
    DispatchMessage(&msg);  // DefWindowProc validates
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    // Nothing left and no script: the host has gone.
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
}

TEST_F(MessageQueueTest, AnUnvalidatedPaintIsOfferedAgainUntilValidated) {
    makeWindow();
    int paints = 0;
    handler = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        // The first paint leaves the window invalid, so PeekMessage finds another one. The second
        // validates it and lets the loop below end; a handler that never validated would keep it
        // running.
        if (++paints == 2) ValidateRect(hwnd, nullptr);
        return 0;
    };
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(paints, 2);
}

TEST_F(MessageQueueTest, WaitingRunsTheScriptOneStepAtATime) {
    HWND w = makeWindow();
    ValidateRect(w, nullptr);
    int steps = 0;
    host.script.push_back([&] { ++steps; });  // delivers nothing: GetMessage waits again
    host.script.push_back([&] {
        ++steps;
        user::menuCommand(w, 204);
    });
    MSG msg;
    // The queue is empty, so this one call runs the first step, finds nothing, runs the second and
    // returns the command it posted.
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(msg.message, UINT(WM_COMMAND));
    EXPECT_EQ(msg.wParam, 204u);
    // Both steps are used up and the queue is empty, which counts as the end of input.
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), -1);
}

TEST_F(MessageQueueTest, SendIsImmediatePostWaitsAndADestroyedWindowHearsNothing) {
    HWND w = makeWindow();
    ValidateRect(w, nullptr);
    handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == kFirst) return 42;
        return std::nullopt;
    };
    // SendMessage hands back what the window procedure returned, without any drain.
    EXPECT_EQ(SendMessage(w, kFirst, 0, 0), 42);
    // This message is left in the queue on purpose, so that the destruction below has something to
    // discard.
    ASSERT_TRUE(PostMessage(w, kSecond, 0, 0));
    EXPECT_TRUE(receivedOf(kSecond).empty());

    received.clear();
    ASSERT_TRUE(DestroyWindow(w));
    // The exact list fixes the order of the two messages and shows that the waiting kSecond is not
    // delivered on the way.
    EXPECT_EQ(messageIds(), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    received.clear();
    EXPECT_FALSE(IsWindow(w));
    // From here on the handle is stale: a send answers 0, the other calls report failure, and the
    // window has no surface.
    EXPECT_EQ(SendMessage(w, kFirst, 0, 0), 0);
    EXPECT_FALSE(PostMessage(w, kFirst, 0, 0));
    EXPECT_FALSE(InvalidateRect(w, nullptr, TRUE));
    drainQueue();  // the message posted before the destruction is gone
    EXPECT_TRUE(received.empty());
    RECT r;
    EXPECT_FALSE(GetWindowRect(w, &r));
    EXPECT_EQ(user::surfaceOf(w), nullptr);
}

// One key press with its modifier states, and the character message it should lead to. expectChar
// is not read when expectMessage is 0.
struct KeyCase {
    WPARAM key;
    bool shift, control, alt;
    UINT expectMessage;  // WM_CHAR, WM_SYSCHAR, or 0 for none
    WPARAM expectChar;
};

TEST_F(MessageQueueTest, TranslateMessageDerivesTheCharacterOfAKey) {
    // Ctrl with a letter gives the letter's place in the alphabet, so O gives 15 and F gives 6.
    // Shift decides the case of a letter and picks the upper sign of a digit key.
    const KeyCase cases[] = {
        {'O', false, true, false, WM_CHAR, 15},   // Ctrl+O
        {'F', false, true, false, WM_CHAR, 6},    // Ctrl+F
        {'A', false, false, false, WM_CHAR, 'a'},
        {'A', true, false, false, WM_CHAR, 'A'},
        {'1', true, false, false, WM_CHAR, '!'},
        {'7', false, false, false, WM_CHAR, '7'},
        {VK_SPACE, false, false, false, WM_CHAR, ' '},
        {VK_RETURN, false, false, false, WM_CHAR, 0x0D},
        {VK_ESCAPE, false, false, false, WM_CHAR, 0x1B},
        {'X', false, false, true, WM_SYSCHAR, 'x'},  // Alt+X
        {VK_NEXT, false, false, false, 0, 0},
        {VK_INSERT, true, false, false, 0, 0},
        {'1', false, true, false, 0, 0},  // Ctrl with a digit gives nothing
        {'Q', false, true, true, 0, 0},   // Ctrl+Alt gives nothing
    };
    HWND w = makeWindow();
    ValidateRect(w, nullptr);
    for (const KeyCase& c : cases) {
        received.clear();
        user::keyDown(w, c.key, c.shift, c.control, c.alt);
        drainQueue();
        // Alt alone makes a system key. With Ctrl also held the press is an ordinary WM_KEYDOWN,
        // so Ctrl+Alt+Q is expected as WM_KEYDOWN with no character after it.
        const UINT down = c.alt && !c.control ? WM_SYSKEYDOWN : WM_KEYDOWN;
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received[0].message, down) << "key " << c.key;
        if (c.expectMessage == 0) {
            // The exact size matters: a key without a character must leave just its key message.
            EXPECT_EQ(received.size(), 1u) << "key " << c.key;
        } else {
            ASSERT_EQ(received.size(), 2u) << "key " << c.key;
            EXPECT_EQ(received[1].message, c.expectMessage) << "key " << c.key;
            EXPECT_EQ(received[1].wParam, c.expectChar) << "key " << c.key;
        }
    }
}

TEST_F(MessageQueueTest, TheCharacterOfAKeyComesBeforeLaterInput) {
    HWND w = makeWindow();
    ValidateRect(w, nullptr);
    received.clear();
    // Both presses are queued before anything is translated. The character of A must therefore go
    // ahead of the waiting B; adding it at the end would give A, B, a, b.
    user::keyDown(w, 'A', false, false, false);
    user::keyDown(w, 'B', false, false, false);
    drainQueue();
    std::vector<WPARAM> order;
    // wParam alone tells the messages apart, since key codes of letters are upper case and the
    // characters made here are lower case.
    for (const Received& r : received) order.push_back(r.wParam);
    EXPECT_EQ(order, (std::vector<WPARAM>{'A', 'a', 'B', 'b'}));
}

// The accelerator entries of the shell's kinds: characters, virtual keys with and without
// shift states.
constexpr ACCEL kAccels[] = {
    {0, 15, 204},                      // Ctrl+O as a character
    {0, 6, 203},                       // Ctrl+F as a character
    {FVIRTKEY | FSHIFT, WORD(VK_INSERT), 770},
    {FVIRTKEY, WORD(VK_NEXT), 207},
    {FVIRTKEY | FCONTROL, WORD(VK_HOME), 231},
};
// The template only points at the entries, so both must outlive the instances built from them,
// which their static storage ensures.
const AccelTemplate kAccelTemplate{kAccels, std::size(kAccels)};
const ResourceEntry kResources[] = {
    {RT_ACCELERATOR, "VXKEYS", &kAccelTemplate, 0},
};

// One key press and the command it should give. Alt has no field because the loop below always
// passes it as not held.
struct AccelCase {
    WPARAM key;
    bool shift, control;
    int command;  // 0: no accelerator
};

// A press can match in two ways: as a virtual key, where the shift states must be equal, or later
// through the character made from it. Ctrl+O matches no virtual key entry, but its character 15
// matches the first entry and gives 204.
TEST_F(MessageQueueTest, AcceleratorsMatchVirtualKeysWithExactShiftStatesAndCharacters) {
    HINSTANCE instance = platform::createInstance(kResources, std::size(kResources));
    HACCEL table = LoadAccelerators(instance, "vxKeys");  // names match without regard to case
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAccelerators(instance, "missing"), nullptr);
    const AccelCase cases[] = {
        {'O', false, true, 204},  // reaches the character entry as WM_CHAR 15
        {'F', false, true, 203},
        {VK_INSERT, true, false, 770},
        {VK_INSERT, false, false, 0},  // without the entry's Shift
        {VK_NEXT, false, false, 207},
        {VK_NEXT, true, false, 0},    // with a Shift the entry does not have
        {VK_HOME, false, true, 231},
        {VK_HOME, true, true, 0},
        {'O', false, false, 0},       // a plain 'o' is no accelerator
    };
    HWND w = makeWindow();
    ValidateRect(w, nullptr);
    for (const AccelCase& c : cases) {
        received.clear();
        user::keyDown(w, c.key, c.shift, c.control, false);
        // Passing the table and the window lets the drain try accelerators; the other tests drain
        // without them.
        drainQueue(table, w);
        const std::vector<Received> commands = receivedOf(WM_COMMAND);
        if (c.command == 0) {
            EXPECT_TRUE(commands.empty()) << "key " << c.key;
        } else {
            ASSERT_EQ(commands.size(), 1u) << "key " << c.key;
            // The command id is the whole wParam, so an accelerator's WM_COMMAND looks the same as
            // a menu's. Win32 would set the high word to 1 here.
            EXPECT_EQ(commands[0].wParam, WPARAM(c.command));
        }
    }
    platform::destroyInstance(instance);
}

}  // namespace
}  // namespace usertest
