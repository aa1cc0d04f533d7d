#pragma once
// placeholder: the conversion log of a run
