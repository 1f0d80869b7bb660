/*
 * Produces pieces for a consumer that calls WaitBeyond and Free. Until Start the counters change
 * on the caller's thread without the mutex; afterwards Work publishes them under it, and changed_
 * wakes whichever side waits. Stop joins the thread, so the slots must outlive it.
 */
#include "driver/piece_reader.h"

#include <algorithm>

namespace quillmark {

PieceReader::PieceReader(SourceStream& source, PieceRecorder& recorder,
                         std::span<const std::unique_ptr<SourcePiece>> slots, size_t first,
                         size_t most, size_t part_bytes)
    : source_(source),
      recorder_(recorder),
      slots_(slots),
      goal_(first),
      most_(most),
      part_bytes_(part_bytes) {}

void PieceReader::Stop() {
  if (!reader_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void PieceReader::ReadInto(SourcePiece& piece) {
  ReadPiece(source_, recorder_, piece, goal_, part_bytes_);
  // A first of 4 and a most of 10 give goals of 4, 8, 10, 10.
  goal_ = std::min(goal_ * 2, most_);
}

void PieceReader::ReadNext() {
  SourcePiece& piece = *slots_[count_ % slots_.size()];
  ReadInto(piece);
  bytes_ += piece.bytes.size();
  ++count_;
  ended_ = piece.last;
}

void PieceReader::Start() {
  if (ended_) return;
  reader_ = std::thread([this] { Work(); });
}

void PieceReader::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // With 3 slots, count_ 5 and freed_ 2 this waits: piece 5 would overwrite piece 2 in slot 2.
    changed_.wait(lock, [this] { return stopping_ || count_ - freed_ < slots_.size(); });
    if (stopping_) return;
    SourcePiece& piece = *slots_[count_ % slots_.size()];
    // Reading unlocked lets the scan wait for and free other pieces meanwhile.
    lock.unlock();
    std::exception_ptr failure;
    try {
      ReadInto(piece);
    } catch (...) {
      // Only what the reading keeps no account of, such as a failed allocation.
      failure = std::current_exception();
    }
    lock.lock();
    failure_ = failure;
    // A failed piece stays uncounted, but ended_ still releases the waiter, which rethrows.
    if (!failure) ++count_;
    ended_ = failure || piece.last;
    changed_.notify_all();
    if (ended_) return;
  }
}

PieceReader::Progress PieceReader::WaitBeyond(size_t count) {
  if (!reader_.joinable()) return Progress{count_, ended_};
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return count_ > count || ended_; });
  if (failure_) std::rethrow_exception(failure_);
  return Progress{count_, ended_};
}

void PieceReader::Free(size_t number) {
  if (!reader_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    freed_ = number;
  }
  changed_.notify_all();
}

}  // namespace quillmark
