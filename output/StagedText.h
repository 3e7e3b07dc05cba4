#pragma once

#include <memory>
#include <string>

#include "common/Descriptor.h"
#include "output/DescriptorSink.h"
#include "picture/ByteSink.h"

namespace corvalen {

class TemporaryFile;

// A long text made before its target is known: written straight into a file
// of its own in a private folder (the user's cache), not held in memory, and
// moved onto the target once one is chosen. The file is owner-only, named
// ".corvalen-table.XXXXXXXX", and locked while this object lives, so that
// removeStaleStagedTexts can tell it from one a crash left behind. It is
// removed when this object ends unless it was saved by renaming.
//
// Where the folder takes no file, the text waits in a nameless file in the
// system's temporary folder, or in memory where that takes none either; the
// save then copies it.
class StagedText {
public:
    // Creates the folder, owner-only, where it is missing.
    explicit StagedText(const std::string& folder);
    StagedText(const StagedText&) = delete;
    StagedText& operator=(const StagedText&) = delete;
    ~StagedText();

    ByteSink& sink() { return sink_; }
    // The text is complete: the last of it goes to the file now, so that a
    // full disk shows while the text is made rather than at the save.
    void finish();
    // Gives the target the whole text written so far through the writer that
    // never loses a file (FileOutput.h): renamed there where it can be,
    // otherwise copied. Fails as that writer does.
    void saveAs(const std::string& path);
    // The text waits under a name in the folder (not in a fallback).
    bool inFolder() const;

private:
    Descriptor folder_;
    std::unique_ptr<TemporaryFile> file_;
    Descriptor nameless_;
    BufferedDescriptorSink sink_;
};

// Removes the staged texts in the folder that no living StagedText holds:
// what a process that ended abruptly left behind. Other files stay.
void removeStaleStagedTexts(const std::string& folder);

} // namespace corvalen
