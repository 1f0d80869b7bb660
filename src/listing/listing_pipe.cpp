/*
 * Copies what a listing is told into batches and replays them in order, on a worker thread or,
 * unthreaded, in the caller. LineRead, LineScanned and Keep store the text in the batch being
 * filled and describe it by offsets; Add sends the batch once it is large enough. Send queues it
 * for Work, which replays it and returns it emptied for reuse. mutex_ guards the queue, the spare
 * batches and the flags, while filling_ is the caller's alone. Drain must come before destruction,
 * or what still waits is dropped.
 */
#include "listing/listing_pipe.h"

#include "listing/source_listing.h"

#include "platform/text_reader.h"

namespace quillmark {
namespace {

// Big enough that handing a batch on costs nothing beside its lines, small enough that a
// few in flight stay a few megabytes.
constexpr size_t kBatchBytes = size_t{1} << 18;
// Either limit ends a batch; the byte limit comes first when events average more than 262144 /
// 2048 = 128 bytes.
constexpr size_t kBatchEvents = 2048;
// Counts queued batches only: with one being replayed and one being filled, up to six exist.
constexpr size_t kBatchesInFlight = 4;

}  // namespace

ListingPipe::ListingPipe(SourceListener& listener, ScannedLineListener& lines, bool threaded)
    : listener_(listener),
      lines_(lines),
      listens_to_lines_(listener.ListensToLines()),
      threaded_(threaded),
      filling_(std::make_unique<Batch>()) {
  if (threaded_) worker_ = std::thread([this] { Work(); });
}

ListingPipe::~ListingPipe() {
  if (!worker_.joinable()) return;
  {
    // Set under the mutex, so the worker cannot check the flag and then sleep through the
    // notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

uint32_t ListingPipe::KeepLine(std::string_view text) {
  // The listing may read up to the padding's end, as it may read a line of the reader.
  const auto at = static_cast<uint32_t>(filling_->bytes.size());
  // Reads kLinePadding bytes past the end of text, so the caller's buffer must extend that far.
  filling_->bytes.append(text.data(), text.size() + TextReader::kLinePadding);
  return at;
}

uint32_t ListingPipe::KeepText(std::string_view text) {
  const auto at = static_cast<uint32_t>(filling_->bytes.size());
  filling_->bytes.append(text);
  return at;
}

// Called after the event's text and marks are stored: Send may swap filling_, and anything added
// later would go into another batch.
void ListingPipe::Add(const Event& event) {
  filling_->events.push_back(event);
  if (filling_->events.size() >= kBatchEvents || filling_->bytes.size() >= kBatchBytes) {
    Send(false);
  }
}

void ListingPipe::LineRead(const SourceLine& line) {
  const uint32_t text = KeepLine(line.text);
  Add(Event{.kind = Kind::kLineRead,
            .text_size = static_cast<uint32_t>(line.text.size()),
            .life = line.life,
            .unsure = line.unsure,
            .number = line.number,
            .file = line.file,
            .text = text});
}

void ListingPipe::LineScanned(const SourceLine& line, const LineMarks& given) {
  // The line's skipped parts are marked now, while the bytes the tokenizer read are at hand.
  const LineMarks marks = WithSkipped(line, given, skipped_marks_);
  const uint32_t text = KeepLine(line.text);
  // Must directly follow KeepLine, as Replay looks for the names right after the line's padding.
  KeepText(marks.names);
  std::vector<TextMark>& kept = filling_->marks;
  // An index, since the vector may move as it grows. The marks are copied because they may lie in
  // skipped_marks_, which a later line overwrites.
  const auto first_mark = static_cast<uint32_t>(kept.size());
  kept.insert(kept.end(), marks.marks.begin(), marks.marks.end());
  Add(Event{.kind = Kind::kLineScanned,
            .text_size = static_cast<uint32_t>(line.text.size()),
            .life = line.life,
            .unsure = line.unsure,
            .number = line.number,
            .file = line.file,
            .text = text,
            .marks = first_mark,
            .mark_count = static_cast<uint32_t>(marks.marks.size()),
            .names_size = static_cast<uint32_t>(marks.names.size())});
}

void ListingPipe::Keep(KeptEvent event, const SourceFile* file, std::string_view name,
                       IncludeRefusal why) {
  const uint32_t text = KeepText(name);
  Add(Event{.kind = Kind::kKept,
            .event = event,
            .why = why,
            .text_size = static_cast<uint32_t>(name.size()),
            .file = file,
            .text = text});
}

void ListingPipe::Drain() { Send(true); }

void ListingPipe::Send(bool wait) {
  if (!threaded_) {
    Replay(*filling_);
    filling_->events.clear();
    filling_->bytes.clear();
    filling_->marks.clear();
    return;
  }
  std::unique_lock lock(mutex_);
  if (failure_) ThrowFailure();
  if (!filling_->events.empty()) {
    // Holds the caller back while four batches wait, which bounds the memory used.
    changed_.wait(lock, [this] { return sent_.size() < kBatchesInFlight || failure_; });
    if (failure_) ThrowFailure();
    sent_.push_back(std::move(filling_));
    if (spare_.empty()) {
      filling_ = std::make_unique<Batch>();
    } else {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
    changed_.notify_all();
  }
  if (!wait) return;
  // An empty queue is not enough: the worker takes a batch out before replaying it, and busy_
  // covers that time.
  changed_.wait(lock, [this] { return (sent_.empty() && !busy_) || failure_; });
  if (failure_) ThrowFailure();
}

void ListingPipe::ThrowFailure() {
  // Thrown again at every later event: nothing is passed on after it.
  std::rethrow_exception(failure_);
}

void ListingPipe::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !sent_.empty(); });
    if (stopping_) return;
    std::unique_ptr<Batch> batch = std::move(sent_.front());
    sent_.pop_front();
    busy_ = true;
    changed_.notify_all();
    lock.unlock();
    std::exception_ptr failure;
    // An exception leaving the thread's function would end the program, so it is kept for the
    // caller to rethrow.
    try {
      Replay(*batch);
    } catch (...) {
      failure = std::current_exception();
    }
    batch->events.clear();
    batch->bytes.clear();
    batch->marks.clear();
    lock.lock();
    // busy_ and failure_ change under one hold of the lock, so Drain cannot take a failed batch
    // for a finished one.
    busy_ = false;
    spare_.push_back(std::move(batch));
    if (failure) {
      failure_ = failure;
      // Nothing after a failure is passed on.
      sent_.clear();
      changed_.notify_all();
      changed_.wait(lock, [this] { return stopping_; });
      return;
    }
    changed_.notify_all();
  }
}

void ListingPipe::Replay(const Batch& batch) {
  const std::string_view bytes = batch.bytes;
  for (const Event& event : batch.events) {
    // The views last only until the batch is cleared after the replay, so a listener must copy
    // what it keeps.
    const std::string_view text = bytes.substr(event.text, event.text_size);
    SourceLine line{event.number, text, event.file};
    line.life = event.life;
    line.unsure = event.unsure;
    switch (event.kind) {
      case Kind::kLineRead:
        listener_.LineRead(line);
        break;
      case Kind::kLineScanned:
        lines_.LineScanned(
            line,
            LineMarks{std::span<const TextMark>(batch.marks.data() + event.marks, event.mark_count),
                      bytes.substr(event.text + event.text_size + TextReader::kLinePadding,
                                   event.names_size)});
        break;
      case Kind::kKept:
        TellKept(listener_, event.event, event.file, text, event.why);
        break;
    }
  }
}

}  // namespace quillmark
