#pragma once

// Groups nested deep: a chain of groups, each the only child of the one before, built in code for
// the tests and benchmarks of loading and pasting deep drawings. 997 groups are about as deep as
// a selection's XML may nest (each group's element holds elements of its own).

#include <memory>

#include "engine/dtpGroupShape.h"
#include "engine/dtpPage.h"

namespace kivrano::test {

// Adds a chain of depth groups to page (without undo records) and returns the outermost group.
inline TdtpShape* AddNestedGroups(TdtpPage& page, int depth) {
  TdtpShape* parent = &page;
  TdtpShape* outermost = nullptr;
  for (int level = 0; level < depth; ++level) {
    auto group = std::make_unique<TdtpGroupShape>();
    group->SetBounds(level == 0 ? 20.0f : 0.01f, level == 0 ? 20.0f : 0.01f, 10, 10);
    group->SetName("G" + std::to_string(level + 1));
    TdtpShape* added = group.get();
    parent->AddShape(std::move(group));
    if (!outermost) outermost = added;
    parent = added;
  }
  return outermost;
}

// The length of the chain of first children below parent.
inline int NestingDepth(const TdtpShape& parent) {
  int depth = 0;
  for (const TdtpShape* s = parent.GetShape(0); s; s = s->GetShape(0)) ++depth;
  return depth;
}

}  // namespace kivrano::test
