// Recording a live channel in the real window (WebKitGTK with GStreamer under Xvfb): the same
// steps as in Chromium, and the recording plays from its file.
import { recordFlowTests } from '../e2e/support/record_flows.mjs'

recordFlowTests('window', 'window-recordings', true)
