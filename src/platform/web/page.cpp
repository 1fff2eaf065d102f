/*
 * Runs the app inside a browser page through Emscripten. The page script calls the exported bw_
 * functions, which pass each event to the one live Page; it wakes the app's loop and hands the
 * event to the device session, the card stack or the canvas. The loop asks whether a frame is due,
 * takes the gathered input and presents, which also refreshes the cards and asks for the record to
 * be stored. Calls the other way, into the script's BW object, go through the bw_js_ functions.
 * Times from the page are in milliseconds, the session's in microseconds.
 */
#include "platform/web/page.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "base/atomic_file.h"
#include "device/card_stack.h"
#include "device/device_session.h"
#include "lang/catalogue.h"
#include "platform/web/page_canvas.h"
#include "platform/web/page_cards.h"
#include "platform/web/web_device.h"

namespace platform::web {

namespace {

// The page gives its times in milliseconds; the session's frame clock runs on whole microseconds,
// and this converts both ways.
constexpr double micros_per_milli = 1000;
constexpr std::uint64_t micros_per_second = 1000000;
// A frame this close to its time runs now rather than one display refresh later.
constexpr std::uint64_t early_micros = 4000;

// 0: the record is kept in IndexedDB; 1: this browser keeps nothing; 2: another tab keeps it;
// 3: the store would not give it back.
EM_JS(int, bw_js_storage_state, (), {
    const s = BW.storageState();
    return s == "kept" ? 0 : s == "elsewhere" ? 2 : s == "unreadable" ? 3 : 1;
});
// The kept copies made of stored files that were in a form the store could not take again; writes
// as much of the list as fits in out and returns its whole length in bytes.
EM_JS(int, bw_js_kept_aside, (char* out, int size), {
    const names = BW.keptAside();
    stringToUTF8(names, out, size);
    return lengthBytesUTF8(names);
});
EM_JS(void, bw_js_persist, (), { BW.persist(); });
EM_JS(void, bw_js_retry_lock, (), { BW.retryLock(); });
EM_JS(void, bw_js_persist_soon, (), { BW.persistSoon(); });
EM_JS(void, bw_js_started, (), { BW.started(); });
EM_JS(void, bw_js_frame_done, (double millis, int drew), { BW.frameDone(millis, drew != 0); });
EM_JS(int, bw_js_hidden, (), { return document.hidden ? 1 : 0; });
EM_JS(void, bw_js_alert_in, (double millis, const char* title, int sound, int vibrate_ms),
      { BW.alertIn(millis, UTF8ToString(title), sound != 0, vibrate_ms); });
EM_JS(void, bw_js_cancel_alert, (), { BW.cancelAlert(); });
// countdown is -1 when the screens show none, focus when no button has the focus.
EM_JS(void, bw_js_tree_begin,
      (const char* screens, const char* summary, int focus, double countdown, const char* language),
      {
          BW.treeBegin(UTF8ToString(screens), UTF8ToString(summary), focus, countdown,
                       UTF8ToString(language));
      });
EM_JS(void, bw_js_page_words, (const char* title, const char* description),
      { BW.pageWords(UTF8ToString(title), UTF8ToString(description)); });
EM_JS(void, bw_js_tree_text, (const char* text), { BW.treeText(UTF8ToString(text)); });
EM_JS(void, bw_js_tree_button,
      (const char* name, double x, double y, double w, double h, int choice, int chosen,
       const char* language),
      {
          BW.treeButton(UTF8ToString(name), x, y, w, h, choice != 0, chosen != 0,
                        UTF8ToString(language));
      });
EM_JS(void, bw_js_tree_end, (), { BW.treeEnd(); });
// A field of the submitted form (0 the address, 1 the user, 2 the password) into out; returns its
// whole length in bytes.
EM_JS(int, bw_js_form_field, (int field, char* out, int size), {
    const value = BW.formField(field);
    stringToUTF8(value, out, size);
    return lengthBytesUTF8(value);
});

// These constants hold the English text; tr looks it up only when a card is made, so the card has
// the language in use at that moment. A plain pointer will do because the text is a
// zero-terminated literal.
constexpr const char* storage_refused_title = lang::mark("Your record cannot be kept here").data();
constexpr const char* storage_refused_text =
    lang::mark(
        "This browser does not let the app keep its data (a private window, or storage turned "
        "off). "
        "You can train, but the record is forgotten when the page closes.")
        .data();
constexpr const char* storage_elsewhere_title =
    lang::mark("Back Workout is open in another tab").data();
constexpr const char* storage_elsewhere_text =
    lang::mark(
        "Go on in that tab, or close it: this one takes the record over as soon as that tab lets "
        "it go. Until then nothing can be done here, so that nothing overwrites the record there.")
        .data();
// The page's title and description, in the app's language as it changes.
constexpr std::string_view page_title = lang::mark("Back Workout");
constexpr std::string_view page_description = lang::mark("Coaches a short daily back workout");
constexpr const char* storage_unreadable_title = lang::mark("Your record could not be read").data();
constexpr const char* storage_unreadable_text =
    lang::mark(
        "The browser's storage would not give it back. It is left there as it is, and what you do "
        "now is not kept, so that nothing overwrites it. Reloading the page may bring it back.")
        .data();
constexpr const char* kept_aside_title =
    lang::mark("Part of your record was stored damaged").data();
constexpr const char* kept_aside_text = lang::mark(
                                            "The browser's storage held it in a form the app could "
                                            "not store again. It is read as it was, "
                                            "a copy is kept as ")
                                            .data();
// Starts with a comma because it follows the names of the copies: the card's text is
// kept_aside_text, then the names, then this.
constexpr const char* kept_aside_end = lang::mark(", and it is stored afresh.").data();
constexpr const char* storage_failed_title = lang::mark("Your record could not be saved").data();
constexpr const char* storage_failed_text =
    lang::mark(
        "The browser refused to store it (its storage may be full). The app keeps it while this "
        "page "
        "is open and saves it as soon as the browser takes it again.")
        .data();

std::string tr(const char* english) {
    return std::string(lang::tr(english));
}

// Asks once with room for 256 bytes and again only when the list is longer. One byte goes to the
// closing zero, so 255 bytes fit at once, while a length of 256 leads to a second call with 257.
// The last resize cuts the string to the text itself, without the zero and the unused rest.
std::string kept_aside() {
    std::string names(256, '\0');
    const int size = static_cast<int>(names.size());
    const int length = bw_js_kept_aside(names.data(), size);
    if (length >= size) {
        names.resize(static_cast<std::size_t>(length) + 1);
        bw_js_kept_aside(names.data(), length + 1);
    }
    names.resize(static_cast<std::size_t>(length));
    return names;
}

// The page that the exported functions act on. The constructor sets it and the destructor clears
// it, so an event that comes outside the page's life is dropped.
Page* current = nullptr;

// A picked file is read no further than a record may be long; the page checks its size first.
constexpr std::uintmax_t max_file = 8U << 20U;
// Bounds the reads of both the picked file's name and the picked folder's name.
constexpr std::uintmax_t max_name = 4096;

}  // namespace

struct Page::State {
    State() : device(web_device(), data_dir, std::nullopt) {}

    // A card's handlers run at once, so the card answers the touch in the same event.
    void after_card() {
        cards_view.show(device.cards());
        bw_js_persist();  // the simulated login keeps its session in a file
    }

    // Has to stay above cards: members are initialised in the order they are declared, and the
    // reference below is taken from this object.
    DeviceSession device;
    CardStack& cards = device.cards();
    PageCanvas canvas;
    PageCards cards_view;
    // The description last sent to the page; empty until the first one, which therefore differs
    // from whatever it is compared with and is sent.
    std::optional<PageTree> tree;
    // Page time in microseconds at the latest frame_due call, whether or not a frame ran then;
    // present and frames_owed count from it.
    std::uint64_t now = 0;
    std::uint64_t next_frame = 0;
    // When the current frame's work began, in milliseconds from emscripten_get_now, unlike the two
    // times above; used only to measure how long the frame took.
    double started = 0;
    std::function<void()> wake;
    std::function<void()> reread;
    // Holds back further cards about failed storing until storage_recovered clears it.
    bool failure_shown = false;
    std::string page_words;  // the title and the description the page has
};

// The script is told last, once the state exists and current points here, so that a call it makes
// in answer already reaches this page.
Page::Page() : state_(std::make_unique<State>()) {
    state_->device.poll_reminders();
    current = this;
    bw_js_started();
}

// Puts up the cards that the state of the browser's storage calls for. A record that is kept
// normally needs none; storage code 1, or one not listed, counts as a browser that keeps nothing.
void Page::show_start_cards() {
    switch (bw_js_storage_state()) {
        case 0: break;
        case 2:
            // On top of every other card until this tab holds the record: nothing is booked here.
            state_->cards.pin(tr(storage_elsewhere_title), tr(storage_elsewhere_text),
                              {{tr("Try again"), [] { bw_js_retry_lock(); }}});
            break;
        case 3:
            state_->cards.card(tr(storage_unreadable_title), tr(storage_unreadable_text), {});
            break;
        default: state_->cards.card(tr(storage_refused_title), tr(storage_refused_text), {}); break;
    }
    // Asked whatever the storage state was, so this card can come in addition to one from above.
    if (const std::string copies = kept_aside(); !copies.empty()) {
        state_->cards.card(tr(kept_aside_title), tr(kept_aside_text) + copies + tr(kept_aside_end),
                           {});
    }
}

Page::~Page() {
    current = nullptr;
}

Platform& Page::platform() {
    return state_->device.platform();
}

// Called with the page's time before each possible frame. The first call also starts the session's
// frame clock at that time. A false result means the frame is not to be run yet; the time is noted
// all the same.
bool Page::frame_due(double millis) {
    State& s = *state_;
    // Rounded to a whole microsecond: 16.6667 ms becomes 16667. It must be set before the calls
    // below, which read it.
    s.now = static_cast<std::uint64_t>(std::llround(millis * micros_per_milli));
    if (!s.device.frames_started()) {
        s.device.start_frames(micros_per_second, s.now);
    }
    if (!s.device.frame_due(s.now, early_micros)) {
        return false;
    }
    s.started = emscripten_get_now();
    return true;
}

// No events are fetched here: the script's calls have already given them to the session, and this
// only collects what has gathered.
void Page::poll(DeviceInput& input) {
    state_->device.take_input(input);
}

// Finishes a frame that frame_due let through. The result speaks of the canvas alone; cards,
// storing and the frame count are seen to even when nothing was drawn.
bool Page::present(const DisplayList& frame, bool frame_changed) {
    State& s = *state_;
    s.device.poll_reminders();
    const bool drew = s.canvas.draw(frame, frame_changed, s.device.banner_shown());
    s.cards_view.show(s.cards);
    bw_js_persist_soon();
    // Counted from the time frame_due was given, not from the end of the drawing, so slow drawing
    // does not shift the time handed to the session.
    s.next_frame = s.device.frame_done(s.now);
    // Comes last so that the measured time covers everything since frame_due said yes, the cards
    // and the storing request included.
    bw_js_frame_done(emscripten_get_now() - s.started, drew ? 1 : 0);
    return drew;
}

double Page::next_frame_millis() const {
    return static_cast<double>(state_->next_frame) / micros_per_milli;
}

// A point in time on the page's clock, not a duration: the session's time for the frame that many
// frames on, turned back into milliseconds.
double Page::frame_millis(long long frames) const {
    return static_cast<double>(state_->device.frame_time(frames)) / micros_per_milli;
}

std::optional<long long> Page::reminder_due() const {
    return state_->device.frames_until_due();
}

bool Page::hidden() const {
    return bw_js_hidden() != 0;
}

// For example, with the clock at 97000 the count is made as of 101000, so a frame due at 100000 is
// already included.
std::uint64_t Page::frames_owed() const {
    // As of the time the frame may start early at, so that a wake a little before the frame due
    // runs that frame, not the one before it.
    return state_->device.frames_owed(state_->now + early_micros);
}

void Page::ran_unseen(std::uint64_t frames) {
    state_->device.ran_unseen(frames);
}

// The script's timer wants milliseconds: as many frames as make a second give 1000. Converting to
// double before dividing keeps the fraction that whole numbers would lose.
void Page::alert_in(long long frames, const std::string& title, bool sound, int vibrate_ms) {
    bw_js_alert_in(static_cast<double>(frames) * 1000.0 / DeviceSession::frames_per_second,
                   title.c_str(), sound ? 1 : 0, vibrate_ms);
}

void Page::cancel_alert() {
    bw_js_cancel_alert();
}

void Page::on_input(std::function<void()> wake) {
    state_->wake = std::move(wake);
}

// The input handlers call this first, before they check their arguments, so even a key that is
// then ignored wakes the loop. With no callback set it does nothing; calling an empty
// std::function would be an error.
void Page::woken() {
    if (state_->wake) {
        state_->wake();
    }
}

// Sends the page its words and a description of the screens, each only when it differs from what
// was sent last, so it can be called repeatedly at little cost. The words are compared apart from
// the tree and before it, since the early return for an unchanged tree would otherwise skip them.
void Page::describe(const PageTree& tree) {
    State& s = *state_;
    // Also when a catalogue has just come in and the language is the same.
    const std::string title(lang::tr(page_title));
    const std::string description(lang::tr(page_description));
    if (s.page_words != title + '\n' + description) {
        s.page_words = title + '\n' + description;
        bw_js_page_words(title.c_str(), description.c_str());
    }
    if (s.tree == tree) {
        return;
    }
    s.tree = tree;
    // A description goes over as one begin, then the texts, then the buttons, then one end. The
    // strings need to live only for the length of each call, as the receiving side makes its own
    // copies with UTF8ToString.
    bw_js_tree_begin(
        tree.screens.c_str(), tree.summary.c_str(), tree.focus ? static_cast<int>(*tree.focus) : -1,
        tree.countdown ? static_cast<double>(*tree.countdown) : -1, tree.language.c_str());
    for (const std::string& t : tree.texts) {
        bw_js_tree_text(t.c_str());
    }
    for (const PageTree::Button& b : tree.buttons) {
        bw_js_tree_button(b.name.c_str(), b.x, b.y, b.width, b.height, b.choice ? 1 : 0,
                          b.chosen ? 1 : 0, b.language.c_str());
    }
    bw_js_tree_end();
}

void Page::key(int key) {
    State& s = *state_;
    woken();
    // The number comes from the script and is checked before the cast. digit_9 is taken as the
    // last key, so a Key added after it would be dropped here until this bound is moved.
    if (s.cards.open() || key < 0 || key > static_cast<int>(Key::digit_9)) {
        return;  // an open card's elements take the keys themselves
    }
    s.device.key(static_cast<Key>(key));
}

void Page::focus(int live_index) {
    woken();
    // Tested before the cast, which would turn -1 into a huge index. A negative value still wakes
    // the loop but leaves the focus as it was.
    if (live_index >= 0) {
        state_->device.focus(static_cast<std::size_t>(live_index));
    }
}

void Page::press(Point canvas) {
    woken();
    // On an open card the card covers the canvas and takes the touch itself.
    if (auto p = state_->canvas.to_layout(canvas)) {
        state_->device.press(*p);
    }
}

void Page::resize(double width, double height, double pixel_ratio) {
    woken();
    state_->canvas.resize(width, height, pixel_ratio);
}

void Page::invalidate() {
    woken();
    state_->canvas.invalidate();
}

// Runs the button's handler, then shows the cards as the handler left them, without waiting for
// the next frame.
void Page::card_button(std::size_t index) {
    woken();
    state_->cards.activate(index);
    state_->after_card();
}

// The page's own input elements hold what the user typed, so each field is first copied into the
// open form, and only then is the form's first button activated, which makes its handler see the
// submitted values.
void Page::card_form_submitted() {
    woken();
    State& s = *state_;
    for (std::size_t i = 0; i < ServerForm::field_count; ++i) {
        std::string value(256, '\0');
        const int size = static_cast<int>(value.size());
        // The same number picks the page's field and, below, the ServerForm::Field, so both sides
        // must keep the order address, user, password. As in kept_aside, a value of 256 bytes or
        // more is fetched a second time into a buffer of the right size.
        int length = bw_js_form_field(static_cast<int>(i), value.data(), size);
        if (length >= size) {
            value.resize(static_cast<std::size_t>(length) + 1);
            length = bw_js_form_field(static_cast<int>(i), value.data(), length + 1);
        }
        value.resize(static_cast<std::size_t>(length));
        s.cards.edit_form(
            [i, &value](ServerForm& f) { f.set(static_cast<ServerForm::Field>(i), value); });
    }
    // A submission can arrive when no form is on top; without this check, index 0 would be
    // activated on a card of another kind.
    if (const CardStack::Card* top = s.cards.top();
        top != nullptr && top->kind == CardStack::Kind::form) {
        s.cards.activate(0);
    }
    s.after_card();
}

void Page::keep_passwords_with(std::function<bool(const SyncServer&)> keep) {
    state_->device.keep_passwords_with(std::move(keep));
}

// A key number beyond escape is ignored, though it has woken the loop. The digit is passed on as
// it came, whatever the key.
void Page::card_key(int key, int digit) {
    woken();
    if (key < 0 || key > static_cast<int>(CardStack::Key::escape)) {
        return;
    }
    state_->cards.key(static_cast<CardStack::Key>(key), digit);
    state_->after_card();
}

// Takes in a file the user picked, which lies in the module's file system under fixed names. A how
// of 0 means its content can be read, 1 that it is too large, anything else that the browser
// failed to read it. In each case the name is read and the file handed in, so that the session
// also learns of a failure.
void Page::file_chosen(int how) {
    woken();  // the next frame asks about it
    ChosenFile file;
    std::error_code ec;
    file.name = base::read_file(chosen_name, max_name).text;
    if (how == 1) {
        file.unread = lang::mark("it is larger than a record can be");
    } else if (how != 0) {
        // The variable declared in this condition stays in scope for the else branch, which takes
        // its text when there was no error.
        file.unread = lang::mark("the browser would not read it");
    } else if (base::FileText read = base::read_file(chosen_file, max_file); read.error) {
        file.error = read.error;
    } else {
        file.content = std::move(read.text);
    }
    // The content is in memory by now, so the files can go. With an error code remove does not
    // throw, for instance when the script wrote no content file.
    std::filesystem::remove(chosen_file, ec);
    std::filesystem::remove(chosen_name, ec);
    state_->device.hand_in(std::move(file));
}

// Passes on the name of the folder picked for syncing, after removing the file that carried it; an
// empty name changes nothing.
void Page::folder_chosen() {
    woken();
    std::string name = base::read_file(chosen_folder, max_name).text;
    std::error_code ec;
    std::filesystem::remove(chosen_folder, ec);
    if (!name.empty()) {
        state_->device.sync_folder_chosen(std::move(name));
    }
}

void Page::storage_failed() {
    State& s = *state_;
    woken();
    if (!s.failure_shown) {
        s.failure_shown = true;
        s.cards.card(tr(storage_failed_title), tr(storage_failed_text), {});
        // Shown at once, not left to the next present.
        s.cards_view.show(s.cards);
    }
}

// Leaves a card that is already up alone; it only lets the next failure show a new one.
void Page::storage_recovered() {
    state_->failure_shown = false;
}

// The callback is kept for storage_taken_over; setting another replaces it.
void Page::on_taken_over(std::function<void()> reread) {
    state_->reread = std::move(reread);
}

// This tab now holds the record: the pinned card goes and the app reads the record again. The
// state uses the numbers of bw_js_storage_state, of which only 3, a store that would not give the
// record back, adds a card.
void Page::storage_taken_over(int state) {
    State& s = *state_;
    woken();
    s.cards.unpin();
    if (state == 3) {
        s.cards.card(tr(storage_unreadable_title), tr(storage_unreadable_text), {});
    }
    if (s.reread) {
        s.reread();
    }
    // Last, so that the page shows the cards as all the steps above have left them, including the
    // reread.
    s.cards_view.show(s.cards);
}

}  // namespace platform::web

// What the page script calls.
extern "C" {

// EMSCRIPTEN_KEEPALIVE keeps the linker from dropping a function that no C++ code calls, and
// extern "C" gives it the plain name the script uses. The same holds for the functions below.
EMSCRIPTEN_KEEPALIVE void bw_press(double x, double y) {
    if (platform::web::current != nullptr) {
        platform::web::current->press({x, y});
    }
}

// key: a platform::Key by its place in that enum.
EMSCRIPTEN_KEEPALIVE void bw_key(int key) {
    if (platform::web::current != nullptr) {
        platform::web::current->key(key);
    }
}

EMSCRIPTEN_KEEPALIVE void bw_focus(int live_index) {
    if (platform::web::current != nullptr) {
        platform::web::current->focus(live_index);
    }
}

EMSCRIPTEN_KEEPALIVE void bw_resize(double width, double height, double ratio) {
    if (platform::web::current != nullptr) {
        platform::web::current->resize(width, height, ratio);
    }
}

EMSCRIPTEN_KEEPALIVE void bw_invalidate() {
    if (platform::web::current != nullptr) {
        platform::web::current->invalidate();
    }
}

EMSCRIPTEN_KEEPALIVE void bw_card_button(int index) {
    // The index is checked while still signed; after the cast a negative one would look like a
    // very large position.
    if (platform::web::current != nullptr && index >= 0) {
        platform::web::current->card_button(static_cast<std::size_t>(index));
    }
}

EMSCRIPTEN_KEEPALIVE void bw_card_form_submitted() {
    if (platform::web::current != nullptr) {
        platform::web::current->card_form_submitted();
    }
}

// key: 0 a digit, 1 backspace, 2 enter, 3 escape.
EMSCRIPTEN_KEEPALIVE void bw_card_key(int key, int digit) {
    if (platform::web::current != nullptr) {
        platform::web::current->card_key(key, digit);
    }
}

// how: 0 the file was read, 1 it is too large, any other value the browser could not read it.
EMSCRIPTEN_KEEPALIVE void bw_file_chosen(int how) {
    if (platform::web::current != nullptr) {
        platform::web::current->file_chosen(how);
    }
}

EMSCRIPTEN_KEEPALIVE void bw_sync_folder_chosen() {
    if (platform::web::current != nullptr) {
        platform::web::current->folder_chosen();
    }
}

EMSCRIPTEN_KEEPALIVE void bw_storage_failed() {
    if (platform::web::current != nullptr) {
        platform::web::current->storage_failed();
    }
}

EMSCRIPTEN_KEEPALIVE void bw_storage_recovered() {
    if (platform::web::current != nullptr) {
        platform::web::current->storage_recovered();
    }
}

// state: numbered as in bw_js_storage_state.
EMSCRIPTEN_KEEPALIVE void bw_storage_taken_over(int state) {
    if (platform::web::current != nullptr) {
        platform::web::current->storage_taken_over(state);
    }
}
}
