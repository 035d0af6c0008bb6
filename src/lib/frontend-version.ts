// The page's own package version, fixed at build time; not the application version of the host.
export { version as FRONTEND_VERSION } from '../../package.json'
