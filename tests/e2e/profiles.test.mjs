// The profile switcher and the not-configured sign-in in Chromium against the real host
// (loopback back end).
import { flowSession } from './support/flow_session.mjs'
import { profileFlowTests } from './support/profile_flows.mjs'

profileFlowTests(flowSession('chromium', 'e2e-profiles'))
