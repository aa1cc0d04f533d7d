#pragma once
// placeholder: the format radio button of page 1
