#pragma once
// placeholder: the About window
