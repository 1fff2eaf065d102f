// Feeds arbitrary bytes to the INI reader. Whatever it reads must write out and read back to the
// same values, and nothing may crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "save/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Lines that are not text are skipped; what is read must write out and read back the same.
    save::IniDocument doc = save::IniDocument::parse(text);
    const std::string once = doc.serialise();
    const save::IniDocument back = save::IniDocument::parse(once);
    if (back.unreadable_lines() != 0 || back.serialise() != once) {
        std::abort();
    }
    // A value set from the input's own bytes reads back as it was.
    doc.set("save1", "Fuzz", text);
    const save::IniDocument again = save::IniDocument::parse(doc.serialise());
    if (again.unreadable_lines() != 0 || again.get("save1", "Fuzz") != std::string(text)) {
        std::abort();
    }
    return 0;
}
