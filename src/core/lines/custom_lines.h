// The kinds of customisation line of the other fighters, one per line keyword of the same
// name; the match-line table hands each line's payload with its kind to the online services'
// reader (core_online.custom_line).
#pragma once

enum custom_line_kind {
    CUSTOM_BODCOL,
    CUSTOM_GRADCOL1,
    CUSTOM_GRADCOL2,
    CUSTOM_JFORCE,
    CUSTOM_JRELAX,
    CUSTOM_JREPLAY,
    CUSTOM_TRAILCOL,
    CUSTOM_ITEM,
    CUSTOM_DECAL,
    CUSTOM_TEXT,
    CUSTOM_SIG,
    CUSTOM_BELTNAME,
    CUSTOM_TEXBODY,
    CUSTOM_BMAPBODY,
    CUSTOM_TEXJOINT,
    CUSTOM_BMAPJOINT,
    CUSTOM_TEXTRAIL,
    CUSTOM_TEXGROUND,
    CUSTOM_FLAME0,
    CUSTOM_FLAME1,
    CUSTOM_FLAME2,
    CUSTOM_FLAME3,
    CUSTOM_FLAME4,
};
