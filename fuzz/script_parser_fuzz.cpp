// Feeds arbitrary bytes to the script reader as a whole script. Every line must parse or be refused
// with a ScriptError whose words are printable, and nothing may crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/script_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    app::script::Reader reader(in);
    for (;;) {
        try {
            if (!reader.next()) {
                break;
            }
        } catch (const app::script::ScriptError& e) {
            for (const char* c = e.what(); *c != '\0'; ++c) {
                if (*c < 0x20 || *c >= 0x7f) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
