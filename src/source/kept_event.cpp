/*
 * Replays a kept event as the matching call on a listener, the counterpart of EventKeeper.
 */
#include "source/kept_event.h"

namespace quillmark {

void TellKept(SourceListener& listener, KeptEvent event, const SourceFile* file,
              std::string_view name, IncludeRefusal why) {
  // `file` is followed only for the three events that start or end a file and must not be null
  // there; the others may pass null, as EventKeeper does.
  switch (event) {
    case KeptEvent::kMainFileStarted:
      listener.MainFileStarted(*file);
      break;
    case KeptEvent::kIncludeStarted:
      listener.IncludeStarted(*file);
      break;
    case KeptEvent::kIncludeEnded:
      listener.IncludeEnded(*file);
      break;
    case KeptEvent::kIncludeMissing:
      listener.IncludeMissing(name);
      break;
    case KeptEvent::kIncludeRefused:
      listener.IncludeRefused(name, why);
      break;
    case KeptEvent::kIncludeIsOutput:
      listener.IncludeIsOutput(name);
      break;
    case KeptEvent::kInputEnded:
      listener.InputEnded();
      break;
  }
}

}  // namespace quillmark
