// The kernel library is polvex_core linked whole; its exports are the
// interface functions in kernel/api/exports_*.cpp, limited by the version
// script made from kernel/exports.txt. Nothing runs at load time: the bitmaps
// a view needs are compiled-in resources that each view loads when it is made.
