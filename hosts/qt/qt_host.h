// The real desktop host: presents the platform's windows through Qt 6 Widgets and delivers the
// user's input back to the platform as messages. This header keeps Qt out of its includers;
// everything Qt lives in the .cpp files of this folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/internal/host.h"

namespace host {

class QtHost : public Host {
public:
    // Starts the Qt application when none runs yet (argc and argv must outlive the host; Qt
    // removes its own options from them) and installs the host as the current one.
    QtHost(int& argc, char** argv);
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    ScreenInfo screen() const override;
    void windowCreated(HWND hwnd) override;
    void windowDestroyed(HWND hwnd) override;
    void windowChanged(HWND hwnd) override;
    void surfaceChanged(HWND hwnd, const RECT& rect) override;
    void systemPaletteChanged() override;
    void cursorChanged(HCURSOR cursor) override;
    void accessibleEvent(HWND hwnd, AccessibleEvent event) override;
    bool waitForInput() override;
    int messageBox(HWND owner, const std::string& text, const std::string& caption,
                   UINT style) override;
    bool openFileDialog(OPENFILENAME& dialog) override;
    bool fontDialog(CHOOSEFONT& dialog, const std::vector<FontFace>& faces) override;
    bool colorDialog(CHOOSECOLOR& dialog) override;
    void runDialog(HWND dialog, const DialogLayout& layout) override;
    bool clipboardHasText() override;
    std::string clipboardText() override;
    void setClipboardText(const std::string& utf8, bool primary) override;
    void timerSet(HWND hwnd, UINT id, UINT elapseMs) override;
    void timerKilled(HWND hwnd, UINT id) override;
    bool systemColour(int index, COLORREF& colour) const override;
    void showFindBar(HWND bar, HWND owner, const std::string& text, bool matchCase) override;
    void setFindStatus(HWND bar, const std::string& text) override;
    void focusFindBar(HWND bar) override;
    void hideFindBar(HWND bar) override;

    // Runs the refresh every window has waiting.
    void flushRefreshes();
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Host* previous_ = nullptr;
};

}  // namespace host
