#include "platform/win/dialog.h"

#include <algorithm>
#include <utility>

#include "platform/win/application.h"
#include "platform/win/control_behaviour.h"

namespace win {

namespace {

// Gate for both keyboard traversal and UserFocus. A disabled control is refused whatever its kind,
// and kinds not listed, such as plain labels, are skipped by Tab.
bool TakesFocus(const Control& c) {
    if (!c.enabled)
        return false;
    switch (c.Kind()) {
        case ControlKind::kPushButton:
        case ControlKind::kRadioButton:
        case ControlKind::kCheckBox:
        case ControlKind::kEdit:
        case ControlKind::kListBox:
            return true;
        default:
            return false;
    }
}

bool IsButton(const Control& c) {
    return c.Kind() == ControlKind::kPushButton || c.Kind() == ControlKind::kRadioButton ||
           c.Kind() == ControlKind::kCheckBox;
}

// Places the dialog 20 pixels right of and below its owner, so an owner at (100, 50) gives (120,
// 70); without an owner it goes to (40, 40). Without a template the size stays zero.
Rect DialogPixels(Window* owner, const DialogTemplate* tmpl) {
    Rect r{40, 40, 0, 0};
    if (owner) {
        Rect o = owner->GetRect();
        r.x = o.x + 20;
        r.y = o.y + 20;
    }
    if (tmpl) {
        Rect outer = DialogOuterSize(*tmpl);
        r.w = outer.w;
        r.h = outer.h;
    }
    return r;
}

}  // namespace

// What the behaviour of a focused control may do to its dialog.
class DialogControlSite final : public ControlSite {
  public:
    explicit DialogControlSite(Dialog& dialog) : dialog_(dialog) {}
    void Changed() override { dialog_.Changed(); }
    void Notify(int id, int notification) override { dialog_.Notify(id, notification); }
    void Click(int id) override { dialog_.UserClick(id); }
    void Beep() override { dialog_.App().MessageBeep(0); }

  private:
    Dialog& dialog_;
};
namespace {

int RoundedScale(int units, int base, int per) {
    const long v = long(units) * base;
    return int(v >= 0 ? (v + per / 2) / per : -((-v + per / 2) / per));
}

}  // namespace

Rect DialogUnitsToScreen(const DlgRect& r, DialogBaseUnits base) {
    const int x0 = RoundedScale(r.x, base.x, 4), x1 = RoundedScale(r.x + r.w, base.x, 4);
    const int y0 = RoundedScale(r.y, base.y, 8), y1 = RoundedScale(r.y + r.h, base.y, 8);
    return Rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

Rect DialogOuterSize(const DialogTemplate& tmpl) {
    // A dialog unit is a quarter of the 8-pixel average character width and an eighth of the
    // 16-pixel character height; the frame is a character wide each side, the caption and the
    // bottom edge a character high.
    Rect client = DialogUnitsToScreen(DlgRect{0, 0, tmpl.width, tmpl.height}, DialogBaseUnits{});
    return Rect{0, 0, client.w + 16, client.h + 32};
}

// The base class is constructed before any member, so the caption and the rectangle are taken from
// the parameter tmpl and not from tmpl_, which does not exist yet at that point.
Dialog::Dialog(Application& app, Window* owner, const DialogTemplate& tmpl, DialogProc& proc,
               std::optional<MessageBoxInfo> box)
    : Window(app, tmpl.caption, DialogPixels(owner, &tmpl), WS_CAPTION | WS_SYSMENU,
             WindowRole::kDialog),
      tmpl_(tmpl),
      owner_(owner),
      proc_(proc),
      box_(std::move(box)) {
    controls_.reserve(tmpl_.controls.size());
    for (const ControlTemplate& ct : tmpl_.controls) {
        Control c;
        c.tmpl = ct;
        c.text = ct.text;
        // Equal ends mean an empty selection, here with the caret behind the last character.
        c.selStart = c.selEnd = int(c.text.size());
        controls_.push_back(std::move(c));
    }
}

Dialog::~Dialog() = default;

// Only records the result; the object stays alive and its methods stay callable until whoever runs
// it sees the flag. The first code wins: EndDialog(1) followed by EndDialog(2) leaves 1.
void Dialog::EndDialog(int code) {
    if (ended_)
        return;
    ended_ = true;
    endCode_ = code;
}

// Returns the first control with this id, without merging pending list entries. Callers that go on
// to use items or selected need Item instead. It hands out a writable pointer from a const method
// because even readers may have to settle a list.
Control* Dialog::Find(int id) const {
    for (Control& c : controls_)
        if (c.Id() == id)
            return &c;
    return nullptr;
}

// Find plus Settle: the returned control has all its entries in items, so indices into it are
// final until the next change.
Control* Dialog::Item(int id) {
    Control* c = Find(id);
    if (c)
        Settle(*c);
    return c;
}

const Control* Dialog::Item(int id) const {
    Control* c = Find(id);
    if (c)
        Settle(*c);
    return c;
}

const std::vector<Control>& Dialog::Controls() const {
    for (Control& c : controls_)
        Settle(c);
    return controls_;
}

// Sorts the entries added since the list was last read in among the others, as adding them
// one by one would have: behind the equal entries already there, among themselves in the
// order of adding. Selection marks and the caret stay with their entries.
void Dialog::Settle(Control& c) const {
    if (c.adds.Empty())
        return;
    std::vector<std::string> added = c.adds.Take();
    std::vector<std::string> items;
    std::vector<bool> selected;
    items.reserve(c.items.size() + added.size());
    selected.reserve(c.items.size() + added.size());
    // Starts from the old value so that -1, no caret, passes through unchanged.
    int caret = c.caret;
    std::size_t i = 0, j = 0;
    while (i < c.items.size() || j < added.size()) {
        // On a tie the comparison gives 0 and the older entry is taken first, which keeps equal
        // entries in order of age.
        if (i < c.items.size() && (j == added.size() || ListCompare(added[j], c.items[i]) >= 0)) {
            if (int(i) == c.caret)
                caret = int(items.size());
            items.push_back(std::move(c.items[i]));
            // The mark is copied in step with its entry; selected must keep the same length and
            // order as items, since both are indexed together everywhere.
            selected.push_back(c.selected[i]);
            ++i;
        } else {
            items.push_back(std::move(added[j++]));
            selected.push_back(false);
        }
    }
    c.items = std::move(items);
    c.selected = std::move(selected);
    c.caret = caret;
}

// Sets the mark without notifying the handler, so a handler may call it while answering a click
// without being called again.
void Dialog::CheckDlgButton(int id, bool check) {
    Control* c = Item(id);
    if (!c || !IsButton(*c))
        return;
    c->checked = check;
    Changed();
}

bool Dialog::IsDlgButtonChecked(int id) const {
    const Control* c = Item(id);
    return c && c->checked;
}

// Replaces the text whole and puts the caret behind it. The edit limit is not applied here, as it
// restricts what the user enters and not what the program sets, and no EN_CHANGE is sent.
void Dialog::SetDlgItemText(int id, std::string_view text) {
    Control* c = Item(id);
    if (!c)
        return;
    c->text = std::string(text);
    c->selStart = c->selEnd = int(c->text.size());
    Changed();
}

std::string Dialog::GetDlgItemText(int id) const {
    const Control* c = Item(id);
    return c ? c->text : std::string();
}

// Zero or a negative limit selects the default. Text already longer than the new limit is kept; it
// only leaves no room for further input.
void Dialog::LimitText(int id, int limit) {
    Control* c = Item(id);
    if (!c || c->Kind() != ControlKind::kEdit)
        return;
    c->limit = limit <= 0 ? kEditDefaultLimit : limit;
}

// Selects a range in an edit field. A negative start drops the selection and leaves the caret at
// selEnd, while a negative or too large end means the end of the text, so (0, -1) selects
// everything. Reversed ends are swapped: in a text of 10 characters, (8, 3) becomes 3 to 8.
void Dialog::SetSel(int id, int start, int end) {
    Control* c = Item(id);
    if (!c || c->Kind() != ControlKind::kEdit)
        return;
    int n = int(c->text.size());
    if (start < 0) {
        c->selStart = c->selEnd;
    } else {
        if (end < 0 || end > n)
            end = n;
        c->selStart = std::min(start, n);
        c->selEnd = end;
        if (c->selStart > c->selEnd)
            std::swap(c->selStart, c->selEnd);
    }
    Changed();
}

namespace {
// Goes through Item, so a list box obtained here has no pending entries; anything other than a
// list box gives null.
Control* ListOf(Dialog& d, int id) {
    Control* c = d.Item(id);
    return c && c->Kind() == ControlKind::kListBox ? c : nullptr;
}
const Control* ListOf(const Dialog& d, int id) {
    const Control* c = d.Item(id);
    return c && c->Kind() == ControlKind::kListBox ? c : nullptr;
}
// Counts pending entries too, which lets the size be known without merging them.
int CountOf(const Control& c) {
    return int(c.items.size() + c.adds.Size());
}
// Position of the first entry that sorts after text, which is behind any equal ones: for B in A,
// B, C it is 2. The binary search needs items to be in order.
std::size_t UpperBound(const std::vector<std::string>& items, std::string_view text) {
    auto it = std::upper_bound(
        items.begin(), items.end(), text,
        [](std::string_view t, const std::string& item) { return ListCompare(t, item) < 0; });
    return std::size_t(it - items.begin());
}
}  // namespace

// Uses Find and not Item on purpose: settling here would merge the list on each addition and undo
// the benefit of collecting them. The returned index is the place the entry has once everything is
// merged.
int Dialog::AddString(int id, std::string_view text) {
    Control* c = Find(id);
    if (!c || c->Kind() != ControlKind::kListBox)
        return LB_ERR;
    if (CountOf(*c) >= kListBoxMaxItems)
        return LB_ERRSPACE;
    if (!c->Sorted())
        return InsertString(id, -1, text);
    // An earlier InsertString has broken the order, so a merge of ordered runs no longer applies.
    // The pending entries are brought in first and the new one is put directly into items.
    if (!c->inOrder) {
        Settle(*c);
        return InsertString(id, int(UpperBound(c->items, text)), text);
    }
    // In order: an entry that goes last is simply appended; any other waits with the others
    // added since the list was last read, and lands behind the equal entries of both, which
    // are older.
    if (c->adds.Empty() && (c->items.empty() || ListCompare(c->items.back(), text) <= 0)) {
        // Appending moves no other entry, so the caret and the existing marks need no adjustment.
        c->items.emplace_back(text);
        c->selected.push_back(false);
        Changed();
        return int(c->items.size()) - 1;
    }
    // Adds the entries of items that stay in front to the place among the pending ones. With A, D
    // in items and B pending, adding C gives 1 + 1 = 2, its index in A, B, C, D.
    std::size_t index = UpperBound(c->items, text) + c->adds.Add(std::string(text));
    Changed();
    return int(index);
}

int Dialog::AddStringUnplaced(int id, std::string_view text) {
    Control* c = Find(id);
    if (!c || c->Kind() != ControlKind::kListBox)
        return LB_ERR;
    if (CountOf(*c) >= kListBoxMaxItems)
        return LB_ERRSPACE;
    if (!c->Sorted() || !c->inOrder ||
        (c->adds.Empty() && (c->items.empty() || ListCompare(c->items.back(), text) <= 0))) {
        const int at = AddString(id, text);
        return at < 0 ? at : LB_OKAY;
    }
    c->adds.AddUnplaced(std::string(text));
    Changed();
    return LB_OKAY;
}

// Puts the entry exactly where asked, even in a sorted box. ListOf has merged pending entries
// first, so the index refers to the full list; a negative index appends, and one beyond the end is
// an error.
int Dialog::InsertString(int id, int index, std::string_view text) {
    Control* c = ListOf(*this, id);
    if (!c)
        return LB_ERR;
    if (int(c->items.size()) >= kListBoxMaxItems)
        return LB_ERRSPACE;
    if (index < 0)
        index = int(c->items.size());
    if (index > int(c->items.size()))
        return LB_ERR;
    // Only the two neighbours need checking, as the rest was in order before. Inserting B at 1
    // into A, C keeps the order, inserting it at 0 breaks it. Once false, the flag stays so until
    // ResetContent.
    if (c->Sorted() && c->inOrder) {
        const std::size_t at = std::size_t(index);
        c->inOrder = (at == 0 || ListCompare(c->items[at - 1], text) <= 0) &&
                     (at == c->items.size() || ListCompare(text, c->items[at]) <= 0);
    }
    c->items.insert(c->items.begin() + index, std::string(text));
    c->selected.insert(c->selected.begin() + index, false);
    // The caret belongs to an entry, not to a position, so it moves along when something is
    // inserted at or before it. A caret of -1 is below any valid index and stays.
    if (c->caret >= index)
        ++c->caret;
    Changed();
    return index;
}

// Pending entries are dropped without being merged. An empty list counts as in order, so a sorted
// box can collect additions again afterwards.
void Dialog::ResetContent(int id) {
    Control* c = Find(id);
    if (!c || c->Kind() != ControlKind::kListBox)
        return;
    c->items.clear();
    c->selected.clear();
    c->adds.Clear();
    c->inOrder = true;
    c->caret = -1;
    c->topIndex = 0;
    Changed();
}

// Needs no merge, so a loop that alternates AddString and GetCount still collects its entries.
int Dialog::GetCount(int id) const {
    const Control* c = Find(id);
    return c && c->Kind() == ControlKind::kListBox ? CountOf(*c) : LB_ERR;
}

std::optional<std::string> Dialog::GetText(int id, int index) const {
    const Control* c = ListOf(*this, id);
    if (!c || index < 0 || index >= int(c->items.size()))
        return std::nullopt;
    return c->items[index];
}

// The old selection is cleared before the index is checked. Passing -1 is therefore the way to
// select nothing, even though it returns LB_ERR; the caret stays where it was in that case.
int Dialog::SetCurSel(int id, int index) {
    Control* c = ListOf(*this, id);
    if (!c || c->MultiSel())
        return LB_ERR;
    std::fill(c->selected.begin(), c->selected.end(), false);
    Changed();
    if (index < 0 || index >= int(c->items.size()))
        return LB_ERR;
    c->selected[index] = true;
    c->caret = index;
    return index;
}

// In a multiple-selection box the answer is the caret, whether or not that entry is selected; in a
// single-selection box it is the selected entry.
int Dialog::GetCurSel(int id) const {
    const Control* c = ListOf(*this, id);
    if (!c)
        return LB_ERR;
    if (c->MultiSel())
        return c->caret >= 0 ? c->caret : LB_ERR;
    for (int i = 0; i < int(c->selected.size()); ++i)
        if (c->selected[i])
            return i;
    return LB_ERR;
}

int Dialog::GetSelCount(int id) const {
    const Control* c = ListOf(*this, id);
    if (!c || !c->MultiSel())
        return LB_ERR;
    return int(std::count(c->selected.begin(), c->selected.end(), true));
}

// Works for both kinds of list box and gives the indices in ascending order. A control that is not
// a list box gives an empty result.
std::vector<int> Dialog::GetSelItems(int id) const {
    std::vector<int> out;
    const Control* c = ListOf(*this, id);
    if (!c)
        return out;
    for (int i = 0; i < int(c->selected.size()); ++i)
        if (c->selected[i])
            out.push_back(i);
    return out;
}

// The list box overload, told apart from the edit field one by the bool in second place; an int
// there picks the other. A negative index sets or clears all entries and leaves the caret alone.
int Dialog::SetSel(int id, bool select, int index) {
    Control* c = ListOf(*this, id);
    if (!c || !c->MultiSel())
        return LB_ERR;
    if (index < 0) {
        std::fill(c->selected.begin(), c->selected.end(), select);
    } else {
        if (index >= int(c->items.size()))
            return LB_ERR;
        c->selected[index] = select;
        c->caret = index;
    }
    Changed();
    return LB_OKAY;
}

bool Dialog::GetSel(int id, int index) const {
    const Control* c = ListOf(*this, id);
    return c && index >= 0 && index < int(c->selected.size()) && c->selected[index];
}

// Matches whole entries after folding each byte with ListFold. The length test comes first, so a
// mere prefix does not match and item[k] stays within bounds. Of several matches the lowest index
// is returned.
int Dialog::FindStringExact(int id, std::string_view text) const {
    const Control* c = ListOf(*this, id);
    if (!c)
        return LB_ERR;
    for (int i = 0; i < int(c->items.size()); ++i) {
        const std::string& item = c->items[i];
        if (item.size() != text.size())
            continue;
        bool same = true;
        // The cast keeps bytes above 127 from reaching ListFold as negative numbers.
        for (std::size_t k = 0; k < text.size() && same; ++k)
            same = ListFold(static_cast<unsigned char>(item[k])) ==
                   ListFold(static_cast<unsigned char>(text[k]));
        if (same)
            return i;
    }
    return LB_ERR;
}

void Dialog::SetHorizontalExtent(int id, int pixels) {
    Control* c = ListOf(*this, id);
    if (!c)
        return;
    c->horizontalExtent = std::max(0, pixels);
    Changed();
}

// Sets the focus without asking TakesFocus; callers acting for the user check that first. An
// unknown id leaves the focus as it is, and the selection in an edit field is not touched, unlike
// with FocusByKeyboard.
void Dialog::SetFocus(int id) {
    for (int i = 0; i < int(controls_.size()); ++i) {
        if (controls_[i].Id() == id) {
            focus_ = i;
            Changed();
            return;
        }
    }
}

void Dialog::FocusFirst() {
    // Starting at -1 makes index 0 the first one tried.
    int first = FocusableNext(-1, 1);
    if (first >= 0)
        FocusByKeyboard(first);
}

std::optional<int> Dialog::GetFocus() const {
    if (focus_ < 0 || focus_ >= int(controls_.size()))
        return std::nullopt;
    return controls_[focus_].Id();
}

// Packs the id into the low word of wParam and the notification into the high word of lParam, the
// layout WndProc takes apart again. The handler runs before this returns and may change controls
// or end the dialog, so callers finish their own changes first.
void Dialog::Notify(int id, int notification) {
    WndProc(WM_COMMAND, WPARAM(id & 0xFFFF), LPARAM(notification) << 16);
}

// Commands, closing and keys are dealt with here and do not reach OnMessage; other messages are
// offered to the handler first and fall to DefDialogProc if it declines.
LRESULT Dialog::WndProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // Going through a signed 16-bit value restores negative ids: -1 travels as 0xFFFF and
            // arrives as -1 again.
            proc_.OnCommand(*this, int(std::int16_t(wParam & 0xFFFF)),
                            int((lParam >> 16) & 0xFFFF));
            return 0;
        case WM_CLOSE:
            proc_.OnCommand(*this, IDCANCEL, 0);
            return 0;
        case WM_KEYDOWN:
            UserKey(int(wParam), unsigned(lParam));
            return 0;
        default:
            if (proc_.OnMessage(*this, message, wParam, lParam))
                return 0;
            return DefDialogProc(message, wParam, lParam);
    }
}

LRESULT Dialog::DefDialogProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The low four bits of a system command are used by the system itself, so they are masked
        // off before comparing: 0xF012, sent when the caption is dragged, becomes SC_MOVE, 0xF010.
        // Sizing and the other commands are swallowed.
        case WM_SYSCOMMAND:
            // A dialog's system menu moves it or closes it; closing is Cancel.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    proc_.OnCommand(*this, IDCANCEL, 0);
                    return 0;
                case SC_MOVE:
                    return DefWindowProc(message, wParam, lParam);
                default:
                    return 0;
            }
        case WM_NCLBUTTONDOWN:
            // The caption moves the dialog, the box opens its system menu; it has no other parts.
            if (int(wParam) == HTCAPTION || int(wParam) == HTSYSMENU)
                return DefWindowProc(message, wParam, lParam);
            return 0;
        case WM_SETCURSOR:
            return DefWindowProc(message, wParam, lParam);
        default:
            return 0;
    }
}

void Dialog::UserClickEdit(int id, int caretPos) {
    Control* c = Item(id);
    if (!c || c->Kind() != ControlKind::kEdit || !c->enabled)
        return;
    SetFocus(id);
    c->selStart = c->selEnd = std::clamp(caretPos, 0, int(c->text.size()));
    Changed();
}

void Dialog::UserFocus(int id) {
    Control* c = Item(id);
    if (c && TakesFocus(*c))
        SetFocus(id);
}

// Does not change the check mark of a radio button or check box. The handler learns of the click
// and sets the marks with CheckDlgButton.
void Dialog::UserClick(int id) {
    Control* c = Item(id);
    if (!c || !IsButton(*c) || !c->enabled)
        return;
    SetFocus(id);
    Notify(id, BN_CLICKED);
}

// Replaces the whole content as if typed afresh, cut to the limit. EN_CHANGE is sent even when the
// text comes out the same.
void Dialog::UserType(int id, std::string_view text) {
    Control* c = Item(id);
    if (!c || c->Kind() != ControlKind::kEdit || !c->enabled)
        return;
    SetFocus(id);
    c->text = std::string(text.substr(0, std::size_t(std::max(0, c->limit))));
    c->selStart = c->selEnd = int(c->text.size());
    Changed();
    Notify(id, EN_CHANGE);
}

void Dialog::UserInsertText(int id, std::string_view text) {
    Control* c = Item(id);
    if (!c || c->Kind() != ControlKind::kEdit || !c->enabled)
        return;
    DialogControlSite site(*this);
    EditInsert(site, *c, text);
}

void Dialog::UserText(std::string_view text, unsigned mods) {
    if (text.empty())
        return;
    Control* f = Focused();
    const bool plain = (mods & (kModAlt | kModCtrl)) == 0;
    DialogControlSite site(*this);
    if (plain && f && BehaviourOf(f->Kind()).Text(site, *f, text))
        return;
    // A mnemonic presses its button.
    const unsigned char key = ListFold(static_cast<unsigned char>(text[0]));
    for (const Control& c : controls_) {
        char m = MenuMnemonic(c.tmpl.text);
        if (IsButton(c) && c.enabled && m != 0 && ListFold(static_cast<unsigned char>(m)) == key) {
            UserClick(c.Id());
            return;
        }
    }
}

// Makes the given indices the new selection, skipping those out of range. In a single-selection
// box each valid index clears the one before, so the last one remains. An empty list deselects
// everything and is still reported.
void Dialog::UserSelect(int id, const std::vector<int>& indices) {
    Control* c = ListOf(*this, id);
    if (!c || !c->enabled)
        return;
    SetFocus(id);
    std::fill(c->selected.begin(), c->selected.end(), false);
    for (int i : indices) {
        if (i < 0 || i >= int(c->items.size()))
            continue;
        if (!c->MultiSel())
            std::fill(c->selected.begin(), c->selected.end(), false);
        c->selected[i] = true;
        c->caret = i;
    }
    Changed();
    Notify(id, LBN_SELCHANGE);
}

void Dialog::UserDoubleClick(int id, int index) {
    Control* c = ListOf(*this, id);
    if (!c || !c->enabled || index < 0 || index >= int(c->items.size()))
        return;
    SetFocus(id);
    // The first click of a double click selects the entry, so the handler hears of the new
    // selection before the double click itself. If it ends the dialog in between, the second
    // notification is withheld.
    if (!c->selected[index] || c->caret != index) {
        if (!c->MultiSel())
            std::fill(c->selected.begin(), c->selected.end(), false);
        c->selected[index] = true;
        c->caret = index;
        Changed();
        Notify(id, LBN_SELCHANGE);
        if (ended_)
            return;
    }
    Notify(id, LBN_DBLCLK);
}

// Tries each control at most once, wrapping at the ends, with the starting one last; a lone
// focusable control is thus its own successor. Adding n keeps the remainder from going negative:
// with 5 controls, stepping back from 0 gives 4.
int Dialog::FocusableNext(int from, int step) const {
    int n = int(controls_.size());
    if (n == 0)
        return -1;
    int i = from;
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        if (TakesFocus(controls_[i]))
            return i;
    }
    return -1;
}

// The index must be valid, as FocusableNext returns it when not negative.
void Dialog::FocusByKeyboard(int index) {
    focus_ = index;
    // An edit field that gets the focus from the keyboard has its text selected, so that
    // typing replaces it.
    Control& c = controls_[std::size_t(index)];
    if (c.Kind() == ControlKind::kEdit) {
        c.selStart = 0;
        c.selEnd = int(c.text.size());
    }
    Changed();
}

// Steps over focusable controls of other kinds until it meets a push button, possibly the same one
// again. The result is true even if none is found, because the arrow key counts as used either
// way.
bool Dialog::FocusNextButton(int step) {
    // The arrows move between the push buttons of a row, as in a message box.
    int i = focus_;
    for (int k = 0; k < int(controls_.size()); ++k) {
        i = FocusableNext(i, step);
        if (i < 0)
            return true;
        if (controls_[std::size_t(i)].Kind() == ControlKind::kPushButton) {
            focus_ = i;
            Changed();
            return true;
        }
    }
    return true;
}

Control* Dialog::Focused() {
    Control* f = (focus_ >= 0 && focus_ < int(controls_.size())) ? &controls_[focus_] : nullptr;
    if (f)
        Settle(*f);
    return f;
}

bool Dialog::UserKey(int vk, unsigned mods) {
    Control* f = Focused();
    // The dialog's own keys.
    switch (vk) {
        case VK_RETURN:
            // No default push button: Enter gives IDOK unless a push button has the focus.
            Notify(f && f->Kind() == ControlKind::kPushButton ? f->Id() : IDOK, BN_CLICKED);
            return true;
        case VK_ESCAPE:
            Notify(IDCANCEL, BN_CLICKED);
            return true;
        case VK_TAB: {
            int next = FocusableNext(focus_ < 0 ? -1 : focus_, (mods & kModShift) ? -1 : 1);
            if (next >= 0)
                FocusByKeyboard(next);
            return true;
        }
        default:
            break;
    }
    if (!f)
        return false;
    DialogControlSite site(*this);
    if (BehaviourOf(f->Kind()).Key(site, *f, vk, mods))
        return true;
    return ArrowKey(*f, vk);
}

bool Dialog::ArrowKey(const Control& f, int vk) {
    const bool upDown = vk == VK_UP || vk == VK_DOWN;
    const bool leftRight = vk == VK_LEFT || vk == VK_RIGHT;
    // Up and Down move through a group of radio buttons and check the one they reach.
    if (f.Kind() == ControlKind::kRadioButton && upDown) {
        int next = FocusableNext(focus_, vk == VK_DOWN ? 1 : -1);
        if (next >= 0 && controls_[std::size_t(next)].Kind() == ControlKind::kRadioButton)
            UserClick(controls_[std::size_t(next)].Id());
        return true;
    }
    if (f.Kind() == ControlKind::kPushButton && (upDown || leftRight))
        return FocusNextButton(vk == VK_DOWN || vk == VK_RIGHT ? 1 : -1);
    return false;
}

// Runs a dialog to its end and returns what RunDialogModal gives, or -1 if there is no template or
// the application does not know the owner.
int RunDialog(Window& owner, const DialogTemplate* tmpl, DialogProc& proc) {
    Application& app = owner.App();
    if (!tmpl || !app.IsWindow(&owner))
        return -1;
    // The dialog lives on the stack and is gone when this returns, so no pointer to it or its
    // controls may be kept beyond that.
    Dialog dialog(app, &owner, *tmpl, proc);
    return app.RunDialogModal(dialog);
}

}  // namespace win
