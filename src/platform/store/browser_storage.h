#pragma once

namespace dd {

// Whether the browser refused to keep the saves (a page only: storage denied or its quota full), so
// this session's progress stays in memory; told once, later calls give false. Always false off a page.
bool takeBrowserRefusedSaves();

}  // namespace dd
