// Imported first by the benchmark bundles: their own copy of zod must not try code generation,
// which the page's policy forbids (page scripts injected by the harness could otherwise probe
// it outside that policy and fail later inside it).
import { config } from 'zod'

config({ jitless: true })
