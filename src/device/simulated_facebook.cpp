#include "device/simulated_facebook.h"

#include <system_error>
#include <utility>

#include "base/atomic_file.h"
#include "base/line_fields.h"
#include "lang/catalogue.h"

namespace platform {

namespace {

constexpr const char* authorised = "AUTHORISED";

}  // namespace

SimulatedFacebook::SimulatedFacebook(Cards& cards, std::filesystem::path data_dir, Teller tell)
    : cards_(cards), data_dir_(std::move(data_dir)), tell_(std::move(tell)) {
    init();
}

void SimulatedFacebook::init() {
    if (asking_) {
        return;
    }
    const std::filesystem::path path = data_dir_ / session_file;
    base::FileText read = base::read_own_file(path, max_session_size);
    if (read.error && read.error != std::errc::no_such_file_or_directory && tell_ &&
        !std::exchange(told_, true)) {
        tell_("the session file " + path.string() + " cannot be read (" + read.error.message() +
              "); it counts as no session");
    }
    std::string saved = read.error ? std::string() : std::move(read.text);
    while (!saved.empty() && (saved.back() == '\n' || saved.back() == '\r')) {
        saved.pop_back();
    }
    if (saved == authorised) {
        status_ = authorised;
    }
}

void SimulatedFacebook::login(const std::vector<std::string>& permissions) {
    // The posting agent asks again every second while it waits; one card is enough.
    if (asking_) {
        return;
    }
    asking_ = true;
    // Not "IDLE" or "DENIED" while the user decides, so the agent neither asks again nor gives up.
    status_ = "OPENING";
    std::string text(lang::tr("Back Workout asks to:"));
    for (const std::string& p : permissions) {
        text += "\n" + p;
    }
    cards_.card(std::string(lang::tr("Log in to Facebook (simulated)")), text,
                {{std::string(lang::tr("Allow")), [this] { answer(true); }},
                 {std::string(lang::tr("Don't allow")), [this] { answer(false); }}});
}

void SimulatedFacebook::answer(bool allowed) {
    asking_ = false;
    status_ = allowed ? authorised : "DENIED";
    if (allowed) {
        base::write_atomically(data_dir_ / session_file, std::string(authorised) + "\n");
    }
}

int SimulatedFacebook::graph_request(std::string_view path, std::string_view method,
                                     const PostFields& fields) {
    std::vector<std::string> parts{std::string(path), std::string(method)};
    for (const auto& [name, value] : fields) {
        std::string part = name;
        part += '=';
        part += value;
        parts.push_back(std::move(part));
    }
    const bool stored = static_cast<bool>(
        base::append_private(data_dir_ / posts_file, base::join_fields(parts) + '\n'));
    const int id = next_request_++;
    // Reported from take_results, never from here: a caller learns the outcome as it would from
    // the network, a frame later.
    results_.push_back({id, stored});
    return id;
}

std::vector<GraphResult> SimulatedFacebook::take_results() {
    return std::exchange(results_, {});
}

}  // namespace platform
