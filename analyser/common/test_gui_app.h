// Test helper: the one QGuiApplication that text drawing and font measuring need, made on first
// use on the off-screen platform.
#pragma once

void EnsureGuiApplication();
