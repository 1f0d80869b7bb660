#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "listing/listing_form.h"
#include "listing/source_listing.h"
#include "source/kept_event.h"
#include "source/source_listener.h"

namespace quillmark {

/// Passes what the source part of a listing is told on to it in batches, in the same order,
/// on a thread of its own when `threaded`: formatting and writing the listing then overlap
/// the scan, which an HTML listing, three times the size of the source, needs. Without
/// `threaded` each batch is passed on by the caller, at the same points.
///
/// The listing and what it writes to belong to the pipe from the first event to Drain;
/// after Drain the caller may use them again. A failure of the listing (a write that fails)
/// comes back to the caller at its next event or at Drain, and nothing more is passed on.
class ListingPipe final : public EventKeeper, public ScannedLineListener {
 public:
  ListingPipe(SourceListener& listener, ScannedLineListener& lines, bool threaded);
  ~ListingPipe() override;
  ListingPipe(const ListingPipe&) = delete;
  ListingPipe& operator=(const ListingPipe&) = delete;

  bool ListensToLines() const override { return listens_to_lines_; }
  void LineRead(const SourceLine& line) override;
  void LineScanned(const SourceLine& line, const LineMarks& marks) override;

  /// Returns once the listing has been told everything; throws what the listing threw.
  void Drain();

 private:
  enum class Kind : uint8_t {
    kLineRead,
    kLineScanned,
    kKept,  // any other event
  };
  // Small, as millions pass from one thread to the other.
  struct Event {
    Kind kind;
    KeptEvent event = KeptEvent::kInputEnded;  // kKept: which
    IncludeRefusal why = IncludeRefusal::kAlreadyOpen;
    uint32_t text_size = 0;
    Life life = Life::kActive;  // of a line
    bool unsure = false;
    int64_t number = 0;
    const SourceFile* file = nullptr;
    uint32_t text = 0;   // in bytes, followed there by the line's padding, then the names
    uint32_t marks = 0;  // in marks
    uint32_t mark_count = 0;
    uint32_t names_size = 0;
  };
  struct Batch {
    std::vector<Event> events;
    std::string bytes;
    std::vector<TextMark> marks;
  };

  void Keep(KeptEvent event, const SourceFile* file, std::string_view name,
            IncludeRefusal why) override;
  /// The bytes of a line and the padding after them, which the listing may read.
  uint32_t KeepLine(std::string_view text);
  uint32_t KeepText(std::string_view text);
  void Add(const Event& event);
  /// Hands the batch being filled on; with `wait`, returns once all is passed on.
  void Send(bool wait);
  void Replay(const Batch& batch);
  void Work();
  void ThrowFailure();

  SourceListener& listener_;
  ScannedLineListener& lines_;
  bool listens_to_lines_;
  bool threaded_;
  std::unique_ptr<Batch> filling_;
  std::vector<TextMark> skipped_marks_;  // of the line scanned last

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Batch>> sent_;  // waiting for the listing, oldest first
  std::vector<std::unique_ptr<Batch>> spare_;
  bool busy_ = false;  // the worker is passing a batch on
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread worker_;
};

}  // namespace quillmark
