/*
 * Keeps files in one WebDAV collection through libcurl, behind the save::RemoteTransport
 * interface. list(), get() and put() go through request(), which sets up the one curl handle
 * afresh, runs the transfer and returns a Reply: either an error of the transfer itself or an HTTP
 * status with its body. The callers then judge the status themselves, since the code that means
 * success differs by method. The handle and the password in a_ are shared, so requests must run
 * one at a time; cancel() may come from another thread, as it only sets an atomic flag.
 */
#include "net/webdav.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <random>
#include <utility>

#include "base/ascii.h"
#include "save/record_sync.h"
#include "save/save_file.h"
#include "save/sync_account.h"

namespace net {

namespace {

using save::RemoteFault;

constexpr const char* collection = "back-workout/";

// The write callback of curl: appends each piece to the string set as CURLOPT_WRITEDATA. Returning
// less than it was given makes curl fail the transfer, which fault_of reports as unreachable.
std::size_t keep(char* data, std::size_t size, std::size_t count, void* into) {
    auto* out = static_cast<std::string*>(into);
    if (out->size() + size * count > save::SaveFile::max_size * 4) {
        return 0;  // a listing or file far beyond any record: not ours
    }
    out->append(data, size * count);
    return size * count;
}

// status stays 0 when the transfer failed, so it means something only while error is empty.
struct Reply {
    long status = 0;
    std::string body;
    std::error_code error;
};

// Drops the namespace prefix and the case, so that D:Href, d:href and href all compare as href.
std::string local_name(std::string_view tag) {
    const std::size_t colon = tag.find(':');
    return base::ascii_lower(colon == std::string_view::npos ? tag : tag.substr(colon + 1));
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = base::ascii_lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string percent_decoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must be there and valid, otherwise the % is kept as it stands. %2B gives 2 *
        // 16 + 11 = 43, a plus sign, and the two digits are skipped.
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string xml_text(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const std::size_t semi = s.find(';', i);
        const std::string_view entity =
            s.substr(i + 1, semi == std::string_view::npos ? 0 : semi - i - 1);
        const char* plain = entity == "amp"    ? "&"
                            : entity == "lt"   ? "<"
                            : entity == "gt"   ? ">"
                            : entity == "quot" ? "\""
                            : entity == "apos" ? "'"
                                               : nullptr;
        // An unknown or unfinished entity, numeric references included, keeps its & and the scan
        // goes on with the next character.
        if (plain == nullptr || semi == std::string_view::npos) {
            out += s[i];
            continue;
        }
        out += plain;
        // Goes on after the semicolon, so a decoded & never starts another entity.
        i = semi;
    }
    return out;
}

// The files of a PROPFIND's multistatus: each response's href, ETag, length and whether it is a
// collection. Tolerant of any namespace prefix; nothing else of the XML matters here.
std::vector<save::RemoteEntry> parse_listing(std::string_view xml) {
    std::vector<save::RemoteEntry> out;
    save::RemoteEntry entry;
    bool in_response = false, is_collection = false;
    std::string field, text;
    std::size_t i = 0;
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        const std::size_t close = xml.find('>', i);
        if (close == std::string_view::npos) {
            break;
        }
        std::string_view tag = xml.substr(i + 1, close - i - 1);
        const std::size_t next = close + 1;
        const bool ending = !tag.empty() && tag.front() == '/';
        const bool empty = !tag.empty() && tag.back() == '/';
        // Without the slashes, opening, closing and self-closing tags share one name; cutting at
        // the first blank then leaves out the attributes.
        if (ending) tag.remove_prefix(1);
        if (empty) tag.remove_suffix(1);
        const std::string name = local_name(tag.substr(0, tag.find_first_of(" \t\r\n")));
        if (!ending && name == "response") {
            in_response = true;
            is_collection = false;
            // A fresh entry for each response, so no ETag or size carries over from the one
            // before.
            entry = {};
        } else if (ending && name == "response") {
            // A listing with Depth: 1 also names the collection itself; it and any subfolder are
            // dropped here.
            if (in_response && !is_collection && !entry.name.empty()) {
                out.push_back(entry);
            }
            in_response = false;
        } else if (in_response && !ending && name == "collection") {
            is_collection = true;
        } else if (in_response && !ending && !empty &&
                   (name == "href" || name == "getetag" || name == "getcontentlength")) {
            const std::size_t end = xml.find('<', next);
            const std::string value = xml_text(xml.substr(next, end - next));
            if (name == "href") {
                std::string path = percent_decoded(value);
                // The last path segment is the name: /dav/back-workout/a%20b.txt becomes "a
                // b.txt". Closing slashes go first, or the name would come out empty.
                while (!path.empty() && path.back() == '/') {
                    path.pop_back();
                }
                entry.name = path.substr(path.rfind('/') + 1);
            } else if (name == "getetag") {
                entry.etag = value;
            } else {
                entry.size = std::strtoull(value.c_str(), nullptr, 10);
            }
        }
        i = next;
    }
    return out;
}

// Faults of the transfer itself, not HTTP statuses. A transfer stopped by keep or progress falls
// under default and so reads as unreachable too.
std::error_code fault_of(CURLcode code) {
    switch (code) {
        case CURLE_OK: return {};
        case CURLE_OPERATION_TIMEDOUT: return save::make_error_code(RemoteFault::timed_out);
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE: return save::make_error_code(RemoteFault::untrusted);
        case CURLE_UNSUPPORTED_PROTOCOL: return save::make_error_code(RemoteFault::insecure);
        default: return save::make_error_code(RemoteFault::unreachable);
    }
}

std::error_code fault_of_status(long status) {
    if (status >= 200 && status < 300) return {};
    if (status >= 300 && status < 400) return save::make_error_code(RemoteFault::redirected);
    if (status == 401) return save::make_error_code(RemoteFault::login_refused);
    if (status == 403) return save::make_error_code(RemoteFault::forbidden);
    // WebDAV answers 409 when a parent collection is missing, so it counts like 404.
    if (status == 404 || status == 409) return save::make_error_code(RemoteFault::not_found);
    // 413: a server that limits an upload's size takes no more of the record.
    if (status == 507 || status == 413) return save::make_error_code(RemoteFault::full);
    return save::make_error_code(RemoteFault::server);
}

class DavTransport final : public save::RemoteTransport {
public:
    explicit DavTransport(DavAddress a) : a_(std::move(a)) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        base_ = a_.url;
        // Addresses ending in /dav and in /dav/ give the same base, /dav/back-workout/.
        if (base_.empty() || base_.back() != '/') {
            base_ += '/';
        }
        base_ += collection;
        curl_ = curl_easy_init();
    }
    ~DavTransport() override { curl_easy_cleanup(curl_); }
    DavTransport(const DavTransport&) = delete;
    DavTransport& operator=(const DavTransport&) = delete;

    std::error_code list(std::vector<save::RemoteEntry>& out) override {
        static constexpr const char* ask =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<propfind xmlns=\"DAV:\"><prop><resourcetype/><getetag/><getcontentlength/></prop>"
            "</propfind>";
        Reply r = request("PROPFIND", base_, ask, {"Depth: 1", "Content-Type: application/xml"});
        // The collection is not there yet: it is made now, and a new one has nothing to list.
        if (!r.error && r.status == 404) {
            Reply made = request("MKCOL", base_, {}, {});
            if (made.error) return made.error;
            if (made.status != 201) return fault_of_status(made.status);
            out.clear();
            return {};
        }
        if (r.error) return r.error;
        if (r.status != 207) {
            // Only a 207 carries a listing. fault_of_status takes any 2xx for success, so the
            // other ones are turned into a server fault here.
            return r.status >= 200 && r.status < 300 ? save::make_error_code(RemoteFault::server)
                                                     : fault_of_status(r.status);
        }
        out = parse_listing(r.body);
        return {};
    }

    std::error_code get(const std::string& name, std::string& text) override {
        Reply r = request("GET", base_ + name, {}, {});
        if (r.error) return r.error;
        if (r.status != 200) return fault_of_status(r.status);
        text = std::move(r.body);
        return {};
    }

    std::error_code put(const std::string& name, std::string_view text) override {
        // A dot first: no device and no listing here takes it for a device's file.
        static thread_local std::mt19937_64 random{std::random_device{}()};
        // For example ".phone.txt.48213.part"; the random number makes it unlikely that two
        // uploads of one name share a temporary file.
        const std::string temporary =
            "." + name + "." + std::to_string(random() % 1000000) + ".part";
        Reply r =
            request("PUT", base_ + temporary, std::string(text), {"Content-Type: text/plain"});
        if (r.error) return r.error;
        if (r.status != 201 && r.status != 204 && r.status != 200) {
            return fault_of_status(r.status);
        }
        Reply moved = request("MOVE", base_ + temporary, {},
                              {"Destination: " + base_ + name, "Overwrite: T"});
        if (moved.error || (moved.status != 201 && moved.status != 204)) {
            // Removes the temporary file; the result of this request is ignored, so that the
            // caller learns how the MOVE ended.
            request("DELETE", base_ + temporary, {}, {});
            return moved.error ? moved.error : fault_of_status(moved.status);
        }
        return {};
    }

    std::string where() const override { return save::shown_url(a_.url); }
    // The flag is never cleared: progress stops a transfer under way, and later requests end
    // before they reach the network.
    void cancel() override { cancelled_ = true; }

private:
    // Both checks come before the password lookup, so a cancelled or disallowed request never asks
    // for it.
    Reply request(const char* method, const std::string& url, const std::string& body,
                  const std::vector<std::string>& headers) {
        Reply r;
        if (cancelled_) {
            r.error = save::make_error_code(RemoteFault::unreachable);
            return r;
        }
        if (!save::allowed_url(url)) {
            r.error = save::make_error_code(RemoteFault::insecure);
            return r;
        }
        if (a_.find_password) {
            // exchange empties the function as it is taken, so it is asked once; its answer, even
            // an empty one, serves all later requests.
            a_.password = std::exchange(a_.find_password, nullptr)();
        }
        // Clears the previous request's options, such as its verb and body, but keeps open
        // connections for reuse.
        curl_easy_reset(curl_);
        curl_slist* list = nullptr;
        for (const std::string& h : headers) {
            list = curl_slist_append(list, h.c_str());
        }
        // A header without a value is left out: curl may otherwise announce an upload with Expect:
        // 100-continue and wait for the server's answer.
        list = curl_slist_append(list, "Expect:");
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, method);
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
        // Not followed: a redirect could take the password to another host.
        curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
        // With the default timeout of 30, connecting gets 10 seconds; with a timeout of 5 it gets
        // 5.
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, std::min(a_.timeout, 10L));
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT, a_.timeout);
        curl_easy_setopt(curl_, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
        curl_easy_setopt(curl_, CURLOPT_USERNAME, a_.user.c_str());
        curl_easy_setopt(curl_, CURLOPT_PASSWORD, a_.password.c_str());
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &r.body);
        // The progress callback, and with it cancelling, works only with NOPROGRESS off.
        curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
        if (std::string_view(method) == "GET") {
            curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
        }
        // An empty PUT still sends a body, of length 0. POSTFIELDS alone would make this a POST,
        // but CUSTOMREQUEST replaces the verb. curl does not copy the data, so body must live
        // until the transfer ends; the explicit size keeps a zero byte from cutting it short.
        if (!body.empty() || std::string_view(method) == "PUT") {
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(body.size()));
        }
        const CURLcode code = curl_easy_perform(curl_);
        // curl uses the header list without copying it, so it is freed only after the transfer.
        curl_slist_free_all(list);
        r.error = fault_of(code);
        if (!r.error) {
            curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &r.status);
        }
        return r;
    }

    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<DavTransport*>(self)->cancelled_ ? 1 : 0;
    }

    DavAddress a_;
    std::atomic<bool> cancelled_{false};
    std::string base_;
    CURL* curl_ = nullptr;
};

}  // namespace

// Makes no request yet: the server is first contacted, and find_password first asked, by a later
// list(), get() or put().
std::unique_ptr<save::RemoteTransport> dav_transport(DavAddress address) {
    return std::make_unique<DavTransport>(std::move(address));
}

}  // namespace net
