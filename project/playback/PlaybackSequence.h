#pragma once
// PlaybackSequence: what the slide show shows and in which order, without any window. It
// holds its own copy of the pictures' paths (the list may change, and its loader may free
// items, while the show runs), the picture on show and at most one prepared successor, so a
// project of a thousand pictures never holds more than two decoded at once.
//
// Unreadable pictures are skipped. A search for the next picture makes at most one pass over
// the list, so a show whose files have all gone ends instead of looping forever. UI thread.

#include "imaging/DibImage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace camlyn {

class PlaybackSequence {
public:
    // Reads a picture file; null when it cannot be read. LoadPicture in the program.
    using Reader = std::function<std::unique_ptr<CDibImage>(const std::string& path)>;

    PlaybackSequence(std::vector<std::string> paths, int screenWidth, int screenHeight, Reader reader);

    void setLoop(bool loop) { m_loop = loop; }
    bool loop() const { return m_loop; }

    // Shows the first readable picture; false when none can be read (or the list is empty).
    bool Start();

    // Prepares the successor of the shown picture when none is prepared yet; runs after a
    // paint, so the first picture appears before the second is decoded. Without loop, the end
    // of the list leaves nothing prepared; with loop the search wraps to the first picture.
    void PrepareNext();
    // Makes the prepared successor the shown picture (after a transition or a forward step).
    // False when there is none: the show is over.
    bool Advance();
    // The picture before the shown one, skipping unreadable ones; nothing happens at the
    // first picture or when none before it can be read.
    void StepBack();

    const CDibImage* current() const { return m_current.get(); }
    const CDibImage* next() const { return m_next.get(); }
    const CDibImage& blankCanvas() const { return m_blank; }
    // Index of the shown picture in the paths (0-based).
    int position() const { return m_position; }
    int count() const { return int(m_paths.size()); }

private:
    std::unique_ptr<CDibImage> prepare(int index);

    std::vector<std::string> m_paths;
    CDibImage m_blank;
    Reader m_reader;
    bool m_loop = false;
    int m_position = -1;
    std::unique_ptr<CDibImage> m_current;
    std::unique_ptr<CDibImage> m_next;
    int m_nextIndex = -1;
    bool m_nextSearched = false;   // the search ran and found nothing to follow
};

} // namespace camlyn
