// The programme guide and catch-up in the real window (WebKitGTK under Xvfb): the same steps as in
// Chromium.
import { flowSession } from '../e2e/support/flow_session.mjs'
import { guideFlowTests } from '../e2e/support/guide_flows.mjs'

guideFlowTests(flowSession('window', 'window-guide'))
