// The WebDAV transport against a small server of the test's own on the loopback, for the answers
// the real servers of tests/webdav_checks do not give at will: a full quota (507), a redirect, a
// server without ETags, one that does not answer in time.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/webdav.h"
#include "save/remote_place.h"
#include "save/sync_account.h"

namespace {

struct Request {
    std::string method, path, body;
    std::map<std::string, std::string> headers;
};

// Answers each request on its own connection with what the handler returns (a whole response).
class StubServer {
public:
    explicit StubServer(std::function<std::string(const Request&)> handler)
        : handler_(std::move(handler)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        listen(fd_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~StubServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dav/"; }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void serve() {
        while (!stop_) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) {
                return;
            }
            Request r;
            std::string in;
            char buf[4096];
            std::size_t end = std::string::npos;
            while ((end = in.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t got = read(c, buf, sizeof buf);
                if (got <= 0) break;
                in.append(buf, static_cast<std::size_t>(got));
            }
            if (end != std::string::npos) {
                const std::size_t sp = in.find(' ');
                r.method = in.substr(0, sp);
                r.path = in.substr(sp + 1, in.find(' ', sp + 1) - sp - 1);
                std::size_t at = in.find("\r\n") + 2;
                while (at < end) {
                    const std::size_t eol = in.find("\r\n", at);
                    const std::string line = in.substr(at, eol - at);
                    const std::size_t colon = line.find(':');
                    if (colon != std::string::npos) {
                        r.headers[line.substr(0, colon)] = line.substr(colon + 2);
                    }
                    at = eol + 2;
                }
                const std::size_t length =
                    r.headers.count("Content-Length") ? std::stoul(r.headers["Content-Length"]) : 0;
                r.body = in.substr(end + 4);
                while (r.body.size() < length) {
                    const ssize_t got = read(c, buf, sizeof buf);
                    if (got <= 0) break;
                    r.body.append(buf, static_cast<std::size_t>(got));
                }
                {
                    std::lock_guard lock(mutex_);
                    seen_.push_back(r.method + " " + r.path);
                }
                const std::string reply = handler_(r);
                if (write(c, reply.data(), reply.size()) < 0) {
                    // the client gave up: nothing to answer
                }
            }
            close(c);
        }
    }

    std::function<std::string(const Request&)> handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> seen_;
};

std::string answer(int status, const std::string& body = {}, const std::string& extra = {}) {
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           extra + "\r\n" + body;
}

const std::string device_file = "back-workout-0123456789abcdef.ini";

// A listing as Nextcloud-style servers give it: a d: prefix, the collection first.
std::string listing(bool etags) {
    std::string xml =
        "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">"
        "<d:response><d:href>/dav/back-workout/</d:href><d:propstat><d:prop>"
        "<d:resourcetype><d:collection/></d:resourcetype></d:prop></d:propstat>"
        "</d:response><d:response><d:href>/dav/back-workout/" +
        device_file + "</d:href><d:propstat><d:prop><d:resourcetype/>";
    if (etags) {
        xml += "<d:getetag>&quot;abc&quot;</d:getetag>";
    }
    return xml +
           "<d:getcontentlength>5</d:getcontentlength></d:prop></d:propstat></d:response>"
           "</d:multistatus>";
}

std::unique_ptr<save::RemoteTransport> transport_to(const std::string& url, long timeout = 5) {
    net::DavAddress address;
    address.url = url;
    address.user = "sam";
    address.password = "secret";
    address.timeout = timeout;
    return net::dav_transport(std::move(address));
}

TEST(WebDav, AnswersOfTheServerBecomeFaultsTheUserIsToldOf) {
    struct Case {
        int status;
        save::RemoteFault fault;
    };
    for (const Case c :
         {Case{401, save::RemoteFault::login_refused}, Case{403, save::RemoteFault::forbidden},
          Case{507, save::RemoteFault::full}, Case{301, save::RemoteFault::redirected},
          Case{500, save::RemoteFault::server}}) {
        StubServer server([&](const Request& r) {
            if (r.method == "PROPFIND") return answer(207, listing(true));
            return answer(c.status, {},
                          c.status == 301 ? "Location: https://elsewhere.example/\r\n" : "");
        });
        auto t = transport_to(server.url());
        EXPECT_EQ(t->put(device_file, "[save1]\n"), save::make_error_code(c.fault)) << c.status;
        // Nothing followed elsewhere, and a failed upload is never moved over the device's file.
        for (const std::string& s : server.seen()) {
            EXPECT_NE(s.rfind("MOVE", 0), 0U) << c.status;
        }
    }
}

TEST(WebDav, UploadsUnderATemporaryNameThenMovesOverTheFile) {
    std::string moved_to, overwrite, put_body;
    StubServer server([&](const Request& r) {
        if (r.method == "PUT") {
            put_body = r.body;
            return answer(201);
        }
        if (r.method == "MOVE") {
            moved_to = r.headers.at("Destination");
            overwrite = r.headers.at("Overwrite");
            return answer(204);
        }
        return answer(405);
    });
    auto t = transport_to(server.url());
    ASSERT_FALSE(t->put(device_file, "[save1]\nDay=2\n"));
    EXPECT_EQ(put_body, "[save1]\nDay=2\n");
    EXPECT_EQ(moved_to, server.url() + "back-workout/" + device_file);
    EXPECT_EQ(overwrite, "T");
    const std::vector<std::string> seen = server.seen();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0].rfind("PUT /dav/back-workout/.back-workout-", 0), 0U) << seen[0];
}

TEST(WebDav, AMissingCollectionIsMadeOnce) {
    bool made = false;
    StubServer server([&](const Request& r) {
        if (r.method == "MKCOL") {
            made = true;
            return answer(201);
        }
        return made ? answer(207, listing(true)) : answer(404);
    });
    auto t = transport_to(server.url());
    std::vector<save::RemoteEntry> entries;
    ASSERT_FALSE(t->list(entries));
    EXPECT_TRUE(entries.empty());
    ASSERT_FALSE(t->list(entries));
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].name, device_file);
    EXPECT_EQ(entries[0].etag, "\"abc\"");
    EXPECT_EQ(entries[0].size, 5U);
}

TEST(WebDav, PlainHttpOnlyToThisMachineAndNoPasswordShown) {
    EXPECT_TRUE(save::allowed_url("https://cloud.example.org/remote.php/dav/files/sam/"));
    EXPECT_TRUE(save::allowed_url("http://127.0.0.1:8080/"));
    EXPECT_TRUE(save::allowed_url("http://localhost/dav/"));
    EXPECT_TRUE(save::allowed_url("http://[::1]:80/"));
    EXPECT_FALSE(save::allowed_url("http://cloud.example.org/"));
    EXPECT_FALSE(save::allowed_url("http://127.0.0.1.example.org/"));
    EXPECT_FALSE(save::allowed_url("ftp://127.0.0.1/"));
    EXPECT_FALSE(save::allowed_url("cloud.example.org"));
    EXPECT_EQ(save::shown_url("https://sam:secret@cloud.example.org/dav/"),
              "https://cloud.example.org/dav/");
    // Refused before any connection: nothing leaves the machine.
    std::vector<save::RemoteEntry> entries;
    EXPECT_EQ(transport_to("http://cloud.example.org/")->list(entries),
              save::make_error_code(save::RemoteFault::insecure));
}

// Without ETags the size alone cannot tell a changed file: it is fetched at every round.
TEST(WebDav, AServerWithoutETagsHasItsFilesFetchedEachRound) {
    int gets = 0;
    StubServer server([&](const Request& r) {
        if (r.method == "PROPFIND") return answer(207, listing(false));
        if (r.method == "GET") {
            ++gets;
            return answer(200, "[s]\n1");
        }
        return answer(405);
    });
    save::RemotePlace place(transport_to(server.url()));
    place.round_and_wait();
    place.round_and_wait();
    EXPECT_EQ(gets, 2);
    EXPECT_FALSE(place.last_error());
    EXPECT_EQ(place.read(device_file).text, "[s]\n1");
}

TEST(WebDav, WithETagsAnUnchangedFileIsFetchedOnce) {
    int gets = 0;
    StubServer server([&](const Request& r) {
        if (r.method == "PROPFIND") return answer(207, listing(true));
        ++gets;
        return answer(200, "[s]\n1");
    });
    save::RemotePlace place(transport_to(server.url()));
    place.round_and_wait();
    place.round_and_wait();
    EXPECT_EQ(gets, 1);
}

// A server that holds every request: the frame loop's calls answer from the copy at once, what is
// written is owed, and the time-out ends the round with a fault the user is told of.
TEST(WebDav, ASlowServerNeitherHoldsTheCallerNorLosesWhatIsOwed) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    StubServer server([&](const Request&) {
        released.wait();
        return answer(207, listing(true));
    });
    save::RemotePlace place(transport_to(server.url(), 1));
    place.poke();
    // Answered while the round hangs on the server.
    EXPECT_TRUE(place.list().names.empty());
    place.write_own(device_file, "[save1]\nDay=3\n");
    EXPECT_TRUE(place.owes());
    place.round_and_wait();
    EXPECT_EQ(place.last_error(), save::make_error_code(save::RemoteFault::timed_out));
    EXPECT_TRUE(place.owes());
    release.set_value();
}

}  // namespace

namespace {

// A window that closes ends a request the server holds, rather than waiting for its time-out.
TEST(WebDav, ACancelEndsARequestTheServerHolds) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> arrived;
    StubServer server([&](const Request&) {
        arrived.set_value();
        released.wait();
        return answer(207, listing(true));
    });
    auto t = transport_to(server.url(), 60);
    std::thread canceller([&] {
        arrived.get_future().wait();
        t->cancel();
    });
    std::vector<save::RemoteEntry> entries;
    EXPECT_EQ(t->list(entries), save::make_error_code(save::RemoteFault::unreachable));
    canceller.join();
    release.set_value();
}

}  // namespace
