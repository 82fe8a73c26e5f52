#ifndef TRANSFORMATIONCHAIN_H
#define TRANSFORMATIONCHAIN_H

// Entries one transformation chain may hold, far above any real use: each
// entry costs a pass over every glyph. The list models refuse more, and a
// template that claims more is damaged.
constexpr int MaximumChainLength = 256;

#endif
