#include "workbench/model/workspace.h"

#include "common/ini_file.h"

Workspace::Workspace() = default;
Workspace::~Workspace() = default;
