#include "dialogs/protocol_viewer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <string>

#include "dialogs/dialog_procedure.h"
#include "platform/dos/codepage.h"
#include "platform/win/application.h"
#include "settings/caption.h"
#include "settings/kofra.h"
#include "settings/protocol_log.h"

namespace kofra {

namespace {

// Scroll width of the list, so that lines wider than the box can be moved sideways; a Windows list
// box does not work this out from its entries.
constexpr int kViewerExtent = 1500;

// The line ends (LF) in `n` bytes, sixteen at a time where the processor compares so.
long CountLineEnds(const char* p, std::size_t n) {
    long lines = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // A match is -1 in its byte: up to 255 rounds sum in the bytes, then into two words.
    const __m128i lf = _mm_set1_epi8('\n');
    while (i + 16 <= n) {
        __m128i sums = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 16 <= n; ++round, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(v, lf));
        }
        const __m128i words = _mm_sad_epu8(sums, _mm_setzero_si128());
        lines += _mm_cvtsi128_si32(words) + _mm_cvtsi128_si32(_mm_srli_si128(words, 8));
    }
#endif
    for (; i < n; ++i)
        lines += p[i] == '\n';
    return lines;
}

// The lines from where `file` stands to its end (CR LF or LF ends a line; a last line may
// lack one), counted in blocks that stay in the cache: the viewer keeps none of them.
long CountRemainingLines(dos::File& file) {
    std::string block(std::size_t(256) << 10, '\0');
    long lines = 0;
    char last = '\n';
    while (std::size_t n = file.ReadBlock(block.data(), block.size())) {
        lines += CountLineEnds(block.data(), n);
        last = block[n - 1];
    }
    return lines + (last != '\n' ? 1 : 0);
}

class ProtocolViewerProcedure : public DialogProcedure {
  public:
    using DialogProcedure::DialogProcedure;

    bool OnInit(win::Dialog& dialog) override {
        dialog.SetHorizontalExtent(kListBox, kViewerExtent);
        auto file = context_.Fs.Open(context_.ProgramDir + kProtocolFileName, dos::OpenMode::kRead);
        if (!file) {
            dialog.App().MessageBox(&dialog, "Protokolldatei läßt sich nicht öffnen!"_ansi,
                                    kCaption, win::MB_ICONSTOP);
            dialog.EndDialog(kDialogCancel);
            return true;
        }
        std::string line;
        while (file->ReadLine(line, kMaxLogLine)) {
            if (dialog.AddString(kListBox, line) != win::LB_ERRSPACE)
                continue;
            // The refused line and every line after it stay unshown.
            const long missing = 1 + CountRemainingLines(*file);
            dialog.App().MessageBox(
                &dialog,
                "Liste kann wegen Speicherplatzmangel nicht vollständig erstellt werden!"_ansi +
                    "\r\r " + std::to_string(missing) + " Einträge werden nicht angezeigt."_ansi,
                kCaption, win::MB_ICONSTOP);
            break;
        }
        file.reset();
        const int count = dialog.GetCount(kListBox);
        if (count > 0)
            dialog.SetCurSel(kListBox, count - 1);
        return true;
    }
};

}  // namespace

int ProtocolViewer(Kofra& k, win::Window& owner, std::uint16_t helpContext) {
    ProtocolViewerProcedure procedure(k, helpContext);
    return RunDialog(owner, "Protokoll_Lesen", procedure);
}

}  // namespace kofra
