/*
 * Detects unsaved character-set work by comparing the current .cset file text with the text
 * recorded at the last save.
 */
#include "workbench/model/workspace.h"

#include "common/ini_file.h"
#include "language/charset_files.h"

// A new workspace starts with nothing unsaved.
Workspace::Workspace() { markCharSetsSaved(); }
Workspace::~Workspace() = default;

bool Workspace::charSetsChanged() const { return CharSetFileText(charSets) != savedCharSetText_; }
void Workspace::markCharSetsSaved() { savedCharSetText_ = CharSetFileText(charSets); }
