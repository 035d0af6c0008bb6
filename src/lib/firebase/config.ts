// The cloud project of the deployment, set at build time; a build without it has no sign-in.
const setting = (value: unknown) => String(value ?? '').trim()

export const firebaseConfig = {
  apiKey: setting(import.meta.env.VITE_FIREBASE_API_KEY),
  authDomain: setting(import.meta.env.VITE_FIREBASE_AUTH_DOMAIN),
  projectId: setting(import.meta.env.VITE_FIREBASE_PROJECT_ID),
  storageBucket: setting(import.meta.env.VITE_FIREBASE_STORAGE_BUCKET),
  messagingSenderId: setting(import.meta.env.VITE_FIREBASE_MESSAGING_SENDER_ID),
  appId: setting(import.meta.env.VITE_FIREBASE_APP_ID),
}

export const isFirebaseConfigured = firebaseConfig.apiKey !== ''

/** Test builds only: a local stand-in of the account service's endpoints ("http://127.0.0.1:port"). */
export const authEmulatorUrl = setting(import.meta.env.VITE_FIREBASE_AUTH_EMULATOR_URL)
