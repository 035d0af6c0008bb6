// Recording a live channel in Chromium against the real host (loopback back end). Chromium's
// media element does not play MPEG-TS files, so the recording's playback shows its error.
import { recordFlowTests } from './support/record_flows.mjs'

recordFlowTests('chromium', 'e2e-recordings', false)
