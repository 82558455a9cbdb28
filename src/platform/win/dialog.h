// Modal dialogs built from templates, their controls, and the directory listing services.
//
// A template is data: name, caption, size in dialog units and the controls in template
// order. RunDialog creates the dialog over its owner, disables the owner, calls the
// procedure's OnInit and runs a modal loop until the procedure calls EndDialog. While the
// dialog waits for input its owner gets WM_ENTERIDLE(MSGF_DIALOGBOX, dialog).
//
// Keys, as the window system's dialog handling maps them: Enter clicks the focused push
// button and otherwise gives command IDOK (there is no default push button), Escape gives
// IDCANCEL, and so does closing the dialog through its system menu. Radio buttons and check
// boxes are plain ones: a click only notifies the procedure (BN_CLICKED) and gives the
// control the focus; the procedure checks them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/list_order.h"
#include "platform/win/sorted_adds.h"
#include "platform/win/window.h"

namespace dos {
class FileSystem;
}

namespace win {

enum class ControlKind {
    kPushButton,
    kRadioButton,
    kCheckBox,
    kEdit,
    kListBox,
    kStatic,      // static text
    kBlackFrame,  // static black frame around a group
    kIcon,        // static icon; `text` names the icon resource
};

// Control style flags of a template.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kListSorted = 0x01,    // list box sorts its items (case-insensitive)
    kListMultiSel = 0x02,  // list box allows several selected items
    kListHScroll = 0x04,   // list box scrolls sideways (with LB_SETHORIZONTALEXTENT)
    kStaticCenter = 0x08,  // static text centred
    kStaticRight = 0x10,   // static text right-aligned
};

// Position and size in dialog units.
struct DlgRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// A control without a number has id -1 (kNoId). Only controls with a positive number
// count as "numbered" (the headless transcript lists numbered statics).
inline constexpr int kNoId = -1;

struct ControlTemplate {
    ControlKind kind = ControlKind::kStatic;
    int id = kNoId;
    std::string text;  // ANSI
    DlgRect rect;
    unsigned style = kStyleNone;
};

struct DialogTemplate {
    std::string name;     // as written in the resource, in capitals
    std::string caption;  // ANSI
    int width = 0;        // dialog units
    int height = 0;
    std::vector<ControlTemplate> controls;
};

// The live state of one control; a frontend draws it, the procedure changes it through the
// Dialog API.
struct Control {
    ControlTemplate tmpl;
    // Buttons.
    bool checked = false;
    // Edit fields and statics (statics: the shown text, set by SetDlgItemText).
    std::string text;
    int limit = kEditDefaultLimit;
    int selStart = 0;  // edit selection [selStart, selEnd); the caret is at selEnd
    int selEnd = 0;
    // List boxes.
    std::vector<std::string> items;
    std::vector<bool> selected;  // per item (single selection: at most one true)
    int caret = -1;              // the focused item (LB_GETCURSEL in a single-selection box)
    int topIndex = 0;            // first visible item
    int horizontalExtent = 0;    // pixels; 0: no sideways scrolling
    bool enabled = true;
    // A sorted list box takes its entries in bulk: those added since the list was last read
    // wait in `adds` and are sorted in when it is next read. `inOrder` tells that `items`
    // is in order, as long as the program inserted nothing out of place (LB_INSERTSTRING).
    SortedAdds adds;
    bool inOrder = true;

    ControlKind Kind() const { return tmpl.kind; }
    int Id() const { return tmpl.id; }
    bool Sorted() const { return (tmpl.style & kListSorted) != 0; }
    bool MultiSel() const { return (tmpl.style & kListMultiSel) != 0; }
};

// How a static text control breaks its text (ANSI) into rows of at most `width` characters:
// at CR, LF or CR LF, and at the last space that keeps a row within the width (a word
// longer than the width is cut).
std::vector<std::string> WrapText(std::string_view text, int width);

// What a message box was asked for (MessageBox): a dialog that carries this is one.
struct MessageBoxInfo {
    std::string text;     // ANSI; lines separated by CR, LF or CR LF
    std::string caption;  // ANSI
    unsigned style = 0;
    std::vector<int> buttons;  // answer codes in button order; the push buttons' numbers
    int defaultButton = 0;     // the answer of Enter
    int escapeAnswer = 0;      // the answer of Escape and closing; 0: they do nothing
};

class DialogProc;

// The scale of dialog units: a unit across is a quarter of the dialog font's average
// character width, a unit down an eighth of its height, as Windows takes them. Every
// frontend places controls with it: the window frontend with its font's sizes in pixels,
// the terminal with a character cell (1 by 1), the layer itself with the 8 by 16 pixels of
// the system font. Edges are rounded to the nearest unit of the target, so that controls
// that touch in dialog units touch on the screen.
struct DialogBaseUnits {
    int x = 8;   // average character width
    int y = 16;  // character height
};
Rect DialogUnitsToScreen(const DlgRect& r, DialogBaseUnits base);

// The outer size in pixels of a dialog made from a template (frame and caption included).
Rect DialogOuterSize(const DialogTemplate& tmpl);

class Dialog : public Window {
  public:
    Dialog(Application& app, Window* owner, const DialogTemplate& tmpl, DialogProc& proc,
           std::optional<MessageBoxInfo> box = std::nullopt);
    ~Dialog() override;

    const DialogTemplate& Template() const { return tmpl_; }
    Window* Owner() const { return owner_; }
    DialogProc& Proc() const { return proc_; }
    // Set when the dialog is a message box.
    const MessageBoxInfo* BoxInfo() const { return box_ ? &*box_ : nullptr; }

    // Ends the modal loop with `code` (RunDialog's result).
    void EndDialog(int code);
    bool Ended() const { return ended_; }
    int EndCode() const { return endCode_; }

    // Controls in template order (their lists in order, see Control::adds).
    const std::vector<Control>& Controls() const;
    Control* Item(int id);
    const Control* Item(int id) const;

    // Buttons.
    void CheckDlgButton(int id, bool check);
    bool IsDlgButtonChecked(int id) const;
    // Text of an edit field or static (ANSI). SetDlgItemText on an edit field selects nothing
    // and puts the caret at the end; the limit does not cut a text set by the program.
    void SetDlgItemText(int id, std::string_view text);
    std::string GetDlgItemText(int id) const;
    // Edit fields.
    void LimitText(int id, int limit);        // EM_LIMITTEXT; 0 means the default
    void SetSel(int id, int start, int end);  // EM_SETSEL; end -1: to the end of the text

    // List boxes (LB_... messages). Indices are 0-based; LB_ERR for a bad index or control.
    int AddString(int id, std::string_view text);  // LB_ADDSTRING: index or LB_ERRSPACE
    // LB_ADDSTRING for a caller that does not need the index: LB_OKAY, LB_ERR or
    // LB_ERRSPACE. A sorted list then sorts what was added when it is next read, all at
    // once, which a long run of additions (a disk search) needs.
    int AddStringUnplaced(int id, std::string_view text);
    int InsertString(int id, int index, std::string_view text);   // LB_INSERTSTRING, -1: end
    void ResetContent(int id);                                    // LB_RESETCONTENT
    int GetCount(int id) const;                                   // LB_GETCOUNT
    std::optional<std::string> GetText(int id, int index) const;  // LB_GETTEXT
    int SetCurSel(int id, int index);            // LB_SETCURSEL (single selection); -1 clears
    int GetCurSel(int id) const;                 // LB_GETCURSEL: LB_ERR when none
    int GetSelCount(int id) const;               // LB_GETSELCOUNT (multiple selection)
    std::vector<int> GetSelItems(int id) const;  // LB_GETSELITEMS, ascending
    int SetSel(int id, bool select, int index);  // LB_SETSEL; index -1: all items
    bool GetSel(int id, int index) const;        // LB_GETSEL
    int FindStringExact(int id, std::string_view text) const;  // LB_FINDSTRINGEXACT, LB_ERR
    void SetHorizontalExtent(int id, int pixels);              // LB_SETHORIZONTALEXTENT

    // Focus: the control with the keyboard focus, if any. SetFocus is the program's: it
    // leaves an edit field's selection as it is; FocusFirst gives the focus as the dialog
    // does at its start (an edit field's text selected).
    void SetFocus(int id);
    void FocusFirst();
    std::optional<int> GetFocus() const;
    // Index of the focused control in Controls(), -1: none.
    int FocusIndex() const { return focus_; }

    // WM_COMMAND goes to the procedure's OnCommand; WM_CLOSE gives IDCANCEL; other messages
    // to OnMessage, then DefDialogProc.
    LRESULT WndProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    // The default processing of a dialog: the caption starts moving it and the system-menu box
    // opens its system menu (DefWindowProc: the frontend's OnBeginTrack and OnSystemMenu);
    // SC_MOVE moves it, SC_CLOSE gives IDCANCEL; a dialog cannot be sized, minimised or
    // maximised, so the other frame parts and system commands do nothing.
    LRESULT DefDialogProc(unsigned message, WPARAM wParam, LPARAM lParam);

    // What the user does (Application's input functions land here).
    void UserClick(int id);                              // push button, radio, check box
    void UserType(int id, std::string_view text);        // replace the text, cut to the limit
    void UserInsertText(int id, std::string_view text);  // typing at the caret
    // Typed characters: into the focused edit field; in a focused list box the first one
    // moves to the next entry that begins with it; otherwise (and with Alt always) a button
    // whose mnemonic it is gets clicked.
    void UserText(std::string_view text, unsigned mods);
    void UserClickEdit(int id, int caretPos);                  // focus, caret at caretPos
    void UserFocus(int id);                                    // focus only
    void UserSelect(int id, const std::vector<int>& indices);  // exactly these, LBN_SELCHANGE
    void UserDoubleClick(int id, int index);                   // select, LBN_SELCHANGE, LBN_DBLCLK
    // A key while the dialog is active: Enter, Escape and Tab are the dialog's; the focused
    // control's behaviour (control_behaviour.h) takes Space, the arrows, Home, End,
    // Backspace and Delete as its kind does; the arrows it leaves move between buttons.
    // Answers false for a key neither handles.
    bool UserKey(int vk, unsigned mods);

    // Number of changes to the controls so far (frontends redraw or report when it grows).
    unsigned long ChangeCount() const { return changes_; }

  private:
    friend class DialogControlSite;

    void Changed() { ++changes_; }
    // The control without bringing its list in order; and bringing it in order.
    Control* Find(int id) const;
    void Settle(Control& c) const;
    void Notify(int id, int notification);
    int FocusableNext(int from, int step) const;
    bool FocusNextButton(int step);
    void FocusByKeyboard(int index);
    // The focused control (its list in order), nullptr when none.
    Control* Focused();
    // The arrows that move the focus between buttons: Up and Down through radio buttons
    // (checking the one reached), all four between push buttons.
    bool ArrowKey(const Control& focused, int vk);

    DialogTemplate tmpl_;
    Window* owner_;
    DialogProc& proc_;
    std::optional<MessageBoxInfo> box_;
    // Mutable: reading a list sorts in its pending entries, which changes nothing a reader
    // can tell.
    mutable std::vector<Control> controls_;
    int focus_ = -1;
    bool ended_ = false;
    int endCode_ = 0;
    unsigned long changes_ = 0;
};

// What a dialog does: the program derives its dialog procedures from this.
class DialogProc {
  public:
    virtual ~DialogProc() = default;
    // After the controls exist. Answer true to let the layer give the focus to the first
    // control that takes it; false when the procedure set the focus itself.
    virtual bool OnInit(Dialog& dialog) {
        (void)dialog;
        return true;
    }
    virtual void OnCommand(Dialog& dialog, int control, int notification) {
        (void)dialog;
        (void)control;
        (void)notification;
    }
    // Any other message; answer true when handled.
    virtual bool OnMessage(Dialog& dialog, unsigned message, WPARAM wParam, LPARAM lParam) {
        (void)dialog;
        (void)message;
        (void)wParam;
        (void)lParam;
        return false;
    }
};

// Runs the dialog modally over `owner`; returns the code of EndDialog, or -1 when the
// dialog cannot be created (no template, or the owner is destroyed).
int RunDialog(Window& owner, const DialogTemplate* tmpl, DialogProc& proc);
inline int RunDialog(Window& owner, const DialogTemplate& tmpl, DialogProc& proc) {
    return RunDialog(owner, &tmpl, proc);
}

// DlgDirList over the DOS world, as Windows 3.x did it:
// - a path text naming a directory ("C:\TEMP", "..", "A:", "SUB\") makes it current (drive too),
//   with the mask "*.*"; a path text "DIR\MASK" changes to DIR and keeps MASK; an empty path text
//   means "*.*";
// - the remaining mask is put back into `pathSpec`;
// - list `listId` (0: none) is filled with the matching files ("NAME.EXT", as DOS reports
//   them), with DDL_DIRECTORY the subdirectories as "[NAME]" and "[..]" (all of them,
//   whatever the mask), with DDL_DRIVES the drives as "[-c-]" after everything else, and with
//   DDL_EXCLUSIVE without the plain files;
// - static `staticId` (0: none) shows the current directory in lower case ("c:\kofra");
// - answers false, changing nothing, when the path text names no directory that exists.
bool DlgDirList(Dialog& dialog, dos::FileSystem& fs, std::string& pathSpec, int listId,
                int staticId, unsigned attrs);

// LB_DIR: adds the entries DlgDirList would add for `mask` in the current directory to the
// list box, without clearing it or changing directory. Answers the index of the last entry
// added, LB_ERR when the mask names no directory that exists, LB_ERRSPACE when full.
int ListDir(Dialog& dialog, dos::FileSystem& fs, int listId, unsigned attrs, std::string_view mask);

// DlgDirSelect: the selected entry of list `listId` as text: a file its name, a directory
// its name followed by a backslash, a drive its letter followed by a colon. Answers true
// when the entry is a directory or a drive; false for a file or when nothing is selected
// (`out` then empty).
bool DlgDirSelect(Dialog& dialog, std::string& out, int listId);

}  // namespace win
