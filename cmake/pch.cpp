// Precompiled headers are built with this empty unit.
