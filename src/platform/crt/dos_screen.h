// The screen of a DOS window: 80 columns by 25 rows fed with what the task writes to its
// terminal (UTF-8). It understands the part of VT100 a batch run produces: CR, LF, BS, TAB,
// BEL, clear screen ("\033[2J", "\033c", form feed), cursor home and position
// ("\033[H", "\033[row;colH"), erase to the end of the line ("\033[K"); other escape
// sequences are dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace crt {

class DosScreen {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    DosScreen();
    void Feed(std::string_view bytes);

    const std::u32string& Row(int row) const { return rows_[std::size_t(row)]; }
    int CursorColumn() const { return cx_; }
    int CursorRow() const { return cy_; }
    // Bells seen so far (the window beeps once per bell).
    int Bells() const { return bells_; }
    // A row as UTF-8 without trailing spaces.
    std::string RowText(int row) const;

  private:
    void Put(char32_t ch);
    void LineFeed();
    void Clear();
    void Control(char32_t ch);
    void Escape(std::string_view seq);

    std::vector<std::u32string> rows_;
    int cx_ = 0;
    int cy_ = 0;
    int bells_ = 0;
    std::string pending_;  // an incomplete UTF-8 character or escape sequence
};

}  // namespace crt
