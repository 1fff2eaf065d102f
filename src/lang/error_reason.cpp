/*
 * Turns an error code into a phrase, from a table of translated reasons first and from the
 * system's message when the table has none.
 */
#include "lang/error_reason.h"

#include <cerrno>
#include <string_view>

#include "lang/catalogue.h"

namespace lang {

namespace {

std::string_view own_words(const std::error_code& error) {
    // The same number means something else in another category, so only these two are matched
    // against the errno values below.
    if (error.category() != std::generic_category() && error.category() != std::system_category()) {
        return {};
    }
    switch (error.value()) {
        case ENOSPC:
        case EDQUOT: return tr("there is no space left on the disk");
        case EACCES:
        case EPERM: return tr("the app is not allowed to use it");
        case EROFS: return tr("the disk can only be read");
        case ENOENT: return tr("it is not there");
        case EISDIR: return tr("it is a folder");
        case ENOTDIR: return tr("a folder on its way is a file");
        case EIO: return tr("the disk failed");
        case EFBIG: return tr("it is too large");
        default: return {};
    }
}

}  // namespace

std::string error_reason(const std::error_code& error) {
    if (const std::string_view own = own_words(error); !own.empty()) {
        return std::string(own);
    }
    std::string reason = error.message();
    // Lowers a first letter only from A to Z, so "Invalid argument" becomes "invalid argument" and
    // other openings stay as they are.
    if (!reason.empty() && reason.front() >= 'A' && reason.front() <= 'Z') {
        reason.front() = static_cast<char>(reason.front() - 'A' + 'a');
    }
    return reason;
}

}  // namespace lang
