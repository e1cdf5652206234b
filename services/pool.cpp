#include "services/pool.h"

void Pool::Awake() { ClaimInstance(); }

void Pool::OnDestroy() { ReleaseInstance(); }

void Pool::InitPool() { filled = true; }
