/*
 * Turns a DosBoxCall into the texts that DOSBox and KFSHELL read, after a check that they can
 * carry it. The builders check nothing themselves, so a call has to pass CheckDosBoxCall first.
 * Control runs from the configuration, whose autoexec mounts the scratch drive and calls RUN.BAT,
 * to that batch, which mounts the other drives and starts KFSHELL; after that each call travels as
 * a request of its own. The functions share no state, and the texts depend on the call alone.
 */
#include "platform/command/dosbox_script.h"

#include "platform/command/messages.h"
#include "platform/command/oem_text.h"

namespace command {

namespace {

bool HasControl(std::string_view s, bool tabAllowed) {
    for (char c : s) {
        // Where char is signed, a byte such as 0xE4 is negative and would pass for a control
        // character without the cast.
        auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && !(tabAllowed && c == '\t')) || b == 0x7F)
            return true;
    }
    return false;
}

// What DOSBox's shell reads as a redirection or a pipe, wherever it stands.
bool HasRedirection(std::string_view s) {
    return s.find_first_of("<>|") != std::string_view::npos;
}

// A batch line reads "%%" as one percent sign.
std::string EscapePercent(std::string_view s) {
    // "50%" becomes "50%%", which the batch line reads as "50%" again.
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

std::string Drive(char letter) {
    return std::string(1, letter) + ":";
}

}  // namespace

std::filesystem::path ScratchDriveDir(const std::filesystem::path& scratch) {
    return scratch / "drive";
}

std::optional<std::string> CheckDosBoxCall(const DosBoxCall& call) {
    if (!OemCanHold(call.tail) || HasControl(call.tail, true) ||
        call.tail.find('|') != std::string::npos)
        return kDosTailCharacter + call.programDos;
    // A tail of exactly 126 bytes passes; 127 are refused rather than cut.
    if (call.tail.size() > kDosBoxTailLimit)
        return kDosTailTooLong + call.programDos;
    std::size_t size = 0;
    bool comspec = false;
    for (const auto& [name, value] : call.environment) {
        // An equals sign in a name would move the border between name and value, since the request
        // joins the two with one.
        if (!OemCanHold(name + value) || HasControl(name + value, false) ||
            HasRedirection(name + value) || name.find_first_of("=%") != std::string::npos)
            return kDosVariable + name;
        // One byte each for the equals sign and the ending zero: A with the value 1 takes 4 bytes.
        size += name.size() + 1 + value.size() + 1;
        comspec = comspec || name == "COMSPEC";
    }
    // DosBoxRequest adds COMSPEC when the call has none, so it is counted here as well: 22
    // characters and a zero, leaving 1060 of the 1083 bytes. Both places must use the same test.
    if (!comspec)
        size += std::string_view(kDosBoxComspec).size() + 1;
    if (size > kDosBoxEnvironmentLimit)
        return kDosEnvironmentTooLarge + call.programDos;
    for (const auto& [letter, host] : call.drives) {
        std::string h = host.string();
        // A host path is written between quotes in a MOUNT line, so blanks are fine and a quote is
        // not. Percent signs may stay, as EscapePercent doubles them.
        if (h.find('"') != std::string::npos || HasControl(h, false))
            return kDosDriveUnfit + Drive(letter);
    }
    // Unlike the host paths, these may hold no blank either. The message shows the interpreter's
    // name, not the one DOSBox uses.
    for (const auto& [path, dos] :
         {std::pair{call.directory, call.directoryDos}, std::pair{call.program, call.programDos}})
        if (path.find_first_of("\" ") != std::string::npos || HasControl(path, false) ||
            HasRedirection(path))
            return kDosPathUnreachable + dos;
    return std::nullopt;
}

std::string DosBoxConfiguration(const DosBoxCall& call) {
    const std::string scratch = call.scratch.string();
    std::string c;
    auto line = [&c](const std::string& l) { c += l + "\n"; };
    // Nothing of the user's own: no configuration, no mapper, no sound, no devices.
    line("[sdl]");
    line("fullscreen=false");
    line("output=surface");
    line("autolock=false");
    line("mapperfile=" + scratch + "/mapper.map");
    line("[dosbox]");
    line("captures=" + scratch + "/capture");
    line("memsize=16");
    line("[render]");
    line("frameskip=10");
    line("[cpu]");
    line("core=auto");
    line("cycles=max");
    line("[mixer]");
    line("nosound=true");
    line("[midi]");
    line("mpu401=none");
    line("mididevice=none");
    line("[sblaster]");
    line("sbtype=none");
    line("oplmode=none");
    line("[gus]");
    line("gus=false");
    line("[speaker]");
    line("pcspeaker=false");
    line("tandy=off");
    line("disney=false");
    line("[joystick]");
    line("joysticktype=none");
    line("[serial]");
    for (int i = 1; i <= 4; ++i)
        line("serial" + std::to_string(i) + "=disabled");
    line("[dos]");
    line("xms=true");
    line("ems=true");
    line("umb=true");
    line("keyboardlayout=none");
    line("[ipx]");
    line("ipx=false");
    // The autoexec stays short (DOSBox holds 4 KB of it); the rest is in RUN.BAT.
    line("[autoexec]");
    line("@ECHO OFF");
    line("MOUNT " + std::string(1, call.scratchDrive) + " \"" +
         EscapePercent(ScratchDriveDir(call.scratch).string()) + "\"");
    line(Drive(call.scratchDrive) + "\\" + kRunBatch);
    line("EXIT");
    return c;
}

std::string DosBoxBatch(const DosBoxCall& call) {
    std::string b;
    // DOS line ends for the batch, whereas the configuration above has plain line feeds.
    auto line = [&b](const std::string& l) { b += l + "\r\n"; };
    line("@ECHO OFF");
    for (const auto& [letter, host] : call.drives)
        line("Z:\\MOUNT.COM " + std::string(1, letter) + " \"" + EscapePercent(host.string()) +
             "\"");
    line(Drive(call.scratchDrive));  // KFSHELL finds its files on the current drive
    line(Drive(call.scratchDrive) + "\\" + kShellProgram);
    line("EXIT");
    return b;
}

std::string DosBoxRequest(const DosBoxCall& call) {
    const std::string scratch = Drive(call.scratchDrive) + "\\";
    std::string r;
    // Each field ends with a zero, and an empty one is that zero alone. Optional fields are thus
    // still written, so that those after them keep their place.
    auto field = [&r](const std::string& f) {
        r += f;
        r += '\0';
    };
    field("R");
    // The drive letter by itself: "D" from "D:\DATEN".
    field(call.directory.substr(0, 1));
    field(call.directory);
    field(call.program);
    field(AnsiToOem(call.tail));
    field(call.input ? scratch + kInputFile : "");
    field(scratch + kOutputFile);
    field(scratch + kErrorFile);
    field(call.keys ? "K" : "");
    // The environment is the batch's alone, with DOSBox's COMSPEC unless it has one.
    bool comspec = false;
    for (const auto& [name, value] : call.environment) {
        field(AnsiToOem(name) + "=" + AnsiToOem(value));
        comspec = comspec || name == "COMSPEC";
    }
    if (!comspec)
        field(kDosBoxComspec);
    // The empty field ends the list of variables: after "A=1" and its zero comes a second zero.
    field("");
    return r;
}

std::string DosBoxQuitRequest() {
    // The length is given because a string made from the literal alone would stop at the zero and
    // lose the field's end.
    return std::string("Q\0", 2);
}

}  // namespace command
