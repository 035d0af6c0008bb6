// The profile switcher and the not-configured sign-in in the real window (WebKitGTK under Xvfb):
// the same steps as in Chromium.
import { flowSession } from '../e2e/support/flow_session.mjs'
import { profileFlowTests } from '../e2e/support/profile_flows.mjs'

profileFlowTests(flowSession('window', 'window-profiles'))
