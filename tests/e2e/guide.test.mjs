// The programme guide and catch-up in Chromium against the real host (loopback back end) and the
// fake provider's Xtream Codes account.
import { flowSession } from './support/flow_session.mjs'
import { guideFlowTests } from './support/guide_flows.mjs'

guideFlowTests(flowSession('chromium', 'e2e-guide'))
