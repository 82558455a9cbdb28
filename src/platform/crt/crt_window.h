// A console-like text window: a fixed buffer of 150 columns by 400 lines written with
// Write and WriteLine, as a text-mode program writes to its screen. Frontends draw it or
// transcribe it through the listener interface.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace crt {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class CrtWindow;

// What a frontend hears from the window. Every handler has an empty default.
class CrtListener {
  public:
    virtual ~CrtListener() = default;
    virtual void OnOpened(const CrtWindow& /*window*/) {}
    // The cursor left a line (line feed or wrap); the text as shown, up to the last column
    // written.
    virtual void OnLineComplete(const CrtWindow& /*window*/, std::string_view /*text*/) {}
    virtual void OnBell(const CrtWindow& /*window*/) {}
    // The buffer, the cursor or the view changed.
    virtual void OnChanged(const CrtWindow& /*window*/) {}
    virtual void OnInactive(const CrtWindow& /*window*/) {}
    virtual void OnClosed(const CrtWindow& /*window*/) {}
};

class CrtWindow {
  public:
    static constexpr int kColumns = 150;
    static constexpr int kLines = 400;

    CrtWindow();

    void SetTitle(std::string_view title) { title_ = std::string(title); }
    const std::string& Title() const { return title_; }
    // The title as shown: "(Inactive <title>)" once the window is inactive.
    std::string DisplayTitle() const;

    // Outer placement in screen pixels; a zero width means "the platform places it".
    void SetPlacement(const Rect& rect) { placement_ = rect; }
    const Rect& Placement() const { return placement_; }

    // Opens and shows the window; nothing happens when it is open already.
    void Open();
    bool IsOpen() const { return open_; }
    // Marks the window inactive: it stays on the screen with its contents, takes no more
    // text, and only waits to be closed.
    void MakeInactive();
    bool IsInactive() const { return inactive_; }
    // The user closed the window.
    void Close();

    // Write while the window is not open opens it first. Text is ANSI; CR, LF, BS and BEL
    // act as on a console, every other byte is stored as it is.
    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    void WriteLine();

    // Buffer rows 0..kLines-1, oldest first; each as shown up to its last written column.
    std::string_view Line(int row) const;
    int CursorColumn() const { return cursorX_; }  // 0-based
    int CursorRow() const { return cursorY_; }     // 0-based

    // The visible part, in character cells. The frontend sets its size; the origin follows
    // the cursor after every write.
    void SetViewSize(int columns, int rows);
    int ViewColumn() const { return viewX_; }
    int ViewRow() const { return viewY_; }
    int ViewColumns() const { return viewColumns_; }
    int ViewRows() const { return viewRows_; }
    // Scrolling by the user (scroll bars); kept within the buffer.
    void ScrollViewTo(int column, int row);

    void AddListener(CrtListener* listener);
    void RemoveListener(CrtListener* listener);

  private:
    void PutChar(char c);
    // Characters without a control among them, as PutChar puts them one by one.
    void PutRun(std::string_view run);
    void NewLine();
    void TrackCursor();
    std::string& Row(int row);
    const std::string& Row(int row) const;

    std::string title_;
    Rect placement_;
    bool open_ = false;
    bool inactive_ = false;
    // Ring of kLines rows; first_ is the buffer's row 0.
    std::vector<std::string> rows_;
    int first_ = 0;
    int cursorX_ = 0;
    int cursorY_ = 0;
    int viewX_ = 0;
    int viewY_ = 0;
    int viewColumns_ = 80;
    int viewRows_ = 10;
    std::vector<CrtListener*> listeners_;
    std::string lineBuffer_;
};

}  // namespace crt
