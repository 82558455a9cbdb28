/*
 * Translates the saved part of AppState to and from a flat array of 1140 words, and moves that
 * array to and from disk. EncodeOptions and DecodeOptions share the offsets and the two pointer
 * lists below, so a change to any of these alters both directions and the meaning of existing
 * files. LoadOptions puts defaults in place before decoding, because DecodeOptions leaves a field
 * untouched when the file ends too early for it. SaveOptions writes the state as it stands, so the
 * Clear and Reset functions have to run before it.
 */
#include "settings/options_file.h"

#include "settings/kofra.h"

namespace kofra {

namespace {

// Each block starts where the one before ends: 1089 + 11 choices = 1100, two rectangles of 4 reach
// 1108, 6 sets of 4 reach 1132, and two groups of 4 end at 1140.
constexpr std::size_t kChoiceWords = 1089;
constexpr std::size_t kMainRectWords = 1100;
constexpr std::size_t kMessageRectWords = 1104;
constexpr std::size_t kPackOptionWords = 1108;
constexpr std::size_t kSaveChoiceWords = 1132;
constexpr std::size_t kProtocolChoiceWords = 1136;

// The temporary file the words are written to before it replaces the options file.
constexpr const char* kNewOptionsFileName = "KOFRAGUI.$$$";

// The strings in the order of the file's groups.
template <typename State>
auto Strings(State& s) {
    return std::array{&s.UnpackSourceDir,  &s.UnpackTargetDir, &s.PackSourceDir,
                      &s.PackTargetDir,    &s.ArchiveName,     &s.FileMask,
                      &s.ConvertSourceDir, &s.MacroName,       &s.SearchName};
}

// Yields const pointers for EncodeOptions and writable ones for DecodeOptions. A twelfth entry
// would run into the main rectangle at word 1100.
template <typename State>
auto ChoiceWords(State& s) {
    return std::array{&s.PackKindChoice,      &s.ExePackerChoice,  &s.PackSelectChoice,
                      &s.PackAllOrMaskChoice, &s.PackerChoice,     &s.UnpackerChoice,
                      &s.UnpackFilesChoice,   &s.UnpackMaskChoice, &s.ConvertSourceChoice,
                      &s.ConvertTargetChoice, &s.ConvertKindChoice};
}

// Keeps the 16 bits, so an X of -8 is stored as 65528 and Signed turns it back into -8.
std::uint16_t Word(std::int16_t v) {
    return static_cast<std::uint16_t>(v);
}
std::int16_t Signed(std::uint16_t v) {
    return static_cast<std::int16_t>(v);
}

}  // namespace

std::array<std::uint16_t, kOptionsWords> EncodeOptions(const AppState& state) {
    std::array<std::uint16_t, kOptionsWords> w{};
    auto strings = Strings(state);
    // Each word carries one holder byte. Words 0 to 8 are the nine lengths, and word 9 * 1 + 2 =
    // 11 is the first character of PackSourceDir.
    for (std::size_t p = 0; p < HeldString::kHolderSize; ++p)
        for (std::size_t i = 0; i < strings.size(); ++i)
            w[9 * p + i] = strings[i]->HolderByte(p);
    auto choices = ChoiceWords(state);
    for (std::size_t i = 0; i < choices.size(); ++i)
        w[kChoiceWords + i] = *choices[i];
    const auto& m = state.MainWindowRect;
    w[kMainRectWords + 0] = Word(m.X);
    w[kMainRectWords + 1] = Word(m.Y);
    w[kMainRectWords + 2] = Word(m.Width);
    w[kMainRectWords + 3] = Word(m.Height);
    const auto& r = state.MessageWindowRect;
    // Size comes before position here, unlike in the main rectangle; DecodeOptions mirrors this
    // order.
    w[kMessageRectWords + 0] = Word(r.Width);
    w[kMessageRectWords + 1] = Word(r.Height);
    w[kMessageRectWords + 2] = Word(r.X);
    w[kMessageRectWords + 3] = Word(r.Y);
    for (std::size_t set = 0; set < state.PackOptions.size(); ++set)
        for (std::size_t j = 0; j < 4; ++j)
            w[kPackOptionWords + 4 * set + j] = state.PackOptions[set].Words[j];
    for (std::size_t j = 0; j < 4; ++j) {
        w[kSaveChoiceWords + j] = state.SaveChoice.Words[j];
        w[kProtocolChoiceWords + j] = state.ProtocolChoice.Words[j];
    }
    return w;
}

void DecodeOptions(const std::array<std::uint16_t, kOptionsWords>& w, std::size_t wordsRead,
                   AppState& state) {
    // A field is taken only when all of its words were read.
    auto whole = [&](std::size_t first, std::size_t count) { return first + count <= wordsRead; };

    // With 1085 words read, strings 0 to 4 are complete (the last one ends at word 1084) and
    // strings 5 to 8 keep what they had.
    auto strings = Strings(state);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        // String i's last byte is word 9 * 120 + i.
        if (!whole(9 * HeldString::kMaxLength + i, 1))
            continue;
        HeldString s;
        for (std::size_t p = 0; p < HeldString::kHolderSize; ++p)
            s.SetHolderByte(p, static_cast<std::uint8_t>(w[9 * p + i] & 0xFF));
        // Str() copies as many bytes as the length byte says, so a stored 200 would read past the
        // holder.
        if (s.HolderByte(0) > HeldString::kMaxLength)
            s.SetHolderByte(0, HeldString::kMaxLength);
        *strings[i] = s;
    }
    auto choices = ChoiceWords(state);
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (whole(kChoiceWords + i, 1))
            *choices[i] = w[kChoiceWords + i];
    if (whole(kMainRectWords, 4)) {
        auto& m = state.MainWindowRect;
        m.X = Signed(w[kMainRectWords + 0]);
        m.Y = Signed(w[kMainRectWords + 1]);
        m.Width = Signed(w[kMainRectWords + 2]);
        m.Height = Signed(w[kMainRectWords + 3]);
    }
    if (whole(kMessageRectWords, 4)) {
        auto& r = state.MessageWindowRect;
        r.Width = Signed(w[kMessageRectWords + 0]);
        r.Height = Signed(w[kMessageRectWords + 1]);
        r.X = Signed(w[kMessageRectWords + 2]);
        r.Y = Signed(w[kMessageRectWords + 3]);
    }
    // Each set is judged by itself: 1116 words bring sets 0 and 1, and the others keep their
    // defaults.
    for (std::size_t set = 0; set < state.PackOptions.size(); ++set)
        if (whole(kPackOptionWords + 4 * set, 4))
            for (std::size_t j = 0; j < 4; ++j)
                state.PackOptions[set].Words[j] = w[kPackOptionWords + 4 * set + j];
    if (whole(kSaveChoiceWords, 4))
        for (std::size_t j = 0; j < 4; ++j)
            state.SaveChoice.Words[j] = w[kSaveChoiceWords + j];
    if (whole(kProtocolChoiceWords, 4))
        for (std::size_t j = 0; j < 4; ++j)
            state.ProtocolChoice.Words[j] = w[kProtocolChoiceWords + j];
}

void ClearPaths(AppState& state) {
    state.PackSourceDir.Clear();
    state.PackTargetDir.Clear();
    state.UnpackSourceDir.Clear();
    state.UnpackTargetDir.Clear();
    state.ConvertSourceDir.Clear();
}

void ClearNames(AppState& state) {
    state.ArchiveName.Clear();
    state.FileMask.Clear();
    state.MacroName.Clear();
    state.SearchName.Clear();
}

void ResetPackOptions(AppState& state) {
    state.PackOptions = AppState::DefaultPackOptions();
}

// Only the exact value 1 counts as set. With LogAll and LogNothing both 1, the later test leaves
// kLogNothingMode.
void DeriveProtocolMode(AppState& state) {
    if (state.ProtocolChoice.LogAll() == 1)
        state.ProtocolMode = kLogAllMode;
    if (state.ProtocolChoice.LogMacroOnly() == 1)
        state.ProtocolMode = kLogMacroOnlyMode;
    if (state.ProtocolChoice.LogNothing() == 1)
        state.ProtocolMode = kLogNothingMode;
}

void LoadOptions(Kofra& k) {
    AppState& s = k.State;
    s.MacroRecording = false;
    ResetPackOptions(s);
    s.SaveChoice = SaveChoiceWords{};
    s.ProtocolChoice = ProtocolChoiceWords{};

    // Without a file the strings, choices, rectangles and ProtocolMode stay as the state already
    // has them.
    auto file = k.Fs.Open(k.ProgramDir + kOptionsFileName, dos::OpenMode::kRead);
    if (!file)
        return;
    std::array<std::uint16_t, kOptionsWords> words{};
    std::size_t n = 0;
    // The bound is tested first, so words beyond 1140 are never read; n counts only the words that
    // arrived.
    while (n < kOptionsWords && file->ReadWord(words[n]))
        ++n;
    file.reset();

    // Fields the file does not hold whole keep their program-start values.
    AppState defaults;
    // Assigning a fresh holder zeroes all 121 bytes, whereas Clear() resets only the length.
    for (auto* str : Strings(s))
        *str = HeldString{};
    for (auto* c : ChoiceWords(s))
        *c = 0;
    s.MainWindowRect = defaults.MainWindowRect;
    s.MessageWindowRect = defaults.MessageWindowRect;
    DecodeOptions(words, n, s);
    DeriveProtocolMode(s);
}

void SaveOptions(Kofra& k) {
    const auto words = EncodeOptions(k.State);
    const std::string target = k.ProgramDir + kOptionsFileName;
    const std::string fresh = k.ProgramDir + kNewOptionsFileName;

    auto file = k.Fs.Open(fresh, dos::OpenMode::kCreate);
    if (!file)
        file = k.Fs.Open(fresh, dos::OpenMode::kCreate);
    if (!file)
        return;
    bool ok = true;
    for (std::uint16_t w : words)
        if (!file->WriteWord(w)) {
            ok = false;
            break;
        }
    // Close() stands first so that it also runs after a failed write; its own failure counts as
    // well.
    ok = file->Close() && ok;
    file.reset();
    if (!ok) {
        // The old file stays as it was; a rest of the new one is overwritten next time.
        (void)k.Fs.Delete(fresh);
        return;
    }
    // The complete new file takes the old one's place in one step; a file that cannot be
    // replaced (read-only) stays as it was.
    if (!k.Fs.Replace(fresh, target))
        (void)k.Fs.Delete(fresh);
}

}  // namespace kofra
