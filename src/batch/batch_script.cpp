// Writing the batch file.
#include "batch/batch_script.h"

#include "platform/dos/codepage.h"
#include "settings/kofra.h"

namespace kofra {

std::string CutLine(std::string_view text) {
    return std::string(text.substr(0, kMaxLineLength));
}

std::string Concat(std::string_view text, std::string_view tail) {
    return CutLine(std::string(text) + std::string(tail));
}

std::string BatchScriptPath(const Kofra& k) {
    return CutLine(k.ProgramDir + std::string(kBatchFileName));
}

std::string CommandEcho(std::string_view line) {
    return CutLine("Befehlszeile \"" + std::string(line) + "\" vorbereitet");
}

BatchScript::BatchScript(Kofra& k) : k_(k) {}

BatchScript::~BatchScript() {
    Close();
}

bool BatchScript::Open() {
    Close();
    // There may be none; one that cannot go makes Create fail, which the caller hears of.
    (void)k_.Fs.Delete(BatchScriptPath(k_));
    return Create();
}

bool BatchScript::OpenAppend() {
    Close();
    file_ = k_.Fs.Open(BatchScriptPath(k_), dos::OpenMode::kAppend);
    failed_ = file_ == nullptr;
    return file_ != nullptr;
}

bool BatchScript::Create() {
    Close();
    file_ = k_.Fs.Open(BatchScriptPath(k_), dos::OpenMode::kCreate);
    failed_ = file_ == nullptr;
    return file_ != nullptr;
}

bool BatchScript::WriteLine(std::string_view line) {
    std::string text = CutLine(line);
    if (!WriteRaw(text))
        return false;
    k_.MessageWindow.WriteLine(CommandEcho(text));
    return true;
}

bool BatchScript::WriteRaw(std::string_view line) {
    // Once a line is lost the batch is incomplete, and nothing more goes in.
    if (failed_ || !file_ || !file_->WriteLine(CutLine(line)) || !file_->Flush())
        failed_ = true;
    return !failed_;
}

void BatchScript::WritePause() {
    if (!k_.State.MacroRecording)
        WriteRaw("PAUSE");
}

bool BatchScript::Close() {
    if (file_ && !file_->Close())
        failed_ = true;
    file_.reset();
    return !failed_;
}

}  // namespace kofra
