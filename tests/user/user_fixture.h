// A headless host and a test window class whose procedure records every message it gets and
// lets each test answer the ones it cares about; everything else goes to DefWindowProc.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/internal/host_bridge.h"
#include "platform/win.h"

namespace usertest {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class UserTest : public ::testing::Test {
protected:
    static constexpr const char* kClassName = "VxUserTest";

    UserTest();
    ~UserTest() override;

    // A WS_OVERLAPPEDWINDOW window of the test class (CS_HREDRAW | CS_VREDRAW, no brush).
    HWND makeWindow(DWORD style = WS_OVERLAPPEDWINDOW, int width = 300, int height = 200,
                    HMENU menu = nullptr, void* param = nullptr);
    // The messages received so far with this id.
    std::vector<Received> receivedOf(UINT message) const;
    std::vector<UINT> messageIds() const;
    // Runs GetMessage/TranslateMessage/DispatchMessage until the queue has nothing ready.
    void drainQueue(HACCEL accelerators = nullptr, HWND accelWindow = nullptr);

    host::HeadlessHost host;
    std::vector<Received> received;
    Handler handler;
    std::vector<HWND> made;

    static UserTest* current;
    static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The client surface's pixel, or -1 outside.
int pixelAt(HWND hwnd, int x, int y);
// Fills the whole client surface with one palette index.
void fillSurface(HWND hwnd, std::uint8_t index);

}  // namespace usertest
