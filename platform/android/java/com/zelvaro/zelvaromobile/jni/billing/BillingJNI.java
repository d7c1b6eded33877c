package com.zelvaro.zelvaromobile.jni.billing;

import com.zelvaro.standin.Recorder;
import com.zelvaro.standin.Script;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.cert.Certificate;
import java.security.cert.CertificateFactory;
import java.util.concurrent.atomic.AtomicInteger;
import javax.net.ssl.HttpsURLConnection;
import javax.net.ssl.SSLContext;
import javax.net.ssl.TrustManagerFactory;

public final class BillingJNI {
    private static final String CLASS = "com/zelvaro/zelvaromobile/jni/billing/BillingJNI";
    private static final AtomicInteger nextOrder = new AtomicInteger(1);

    private BillingJNI() {}

    public static void retrieveIAPItems() {
        Recorder.record(CLASS, "retrieveIAPItems");
    }

    /**
     * The offers scripted with Script.addOffer and addNullOffer; null when "BillingJNI.getIAPObjects"
     * is set, and a null list when "BillingIAPObjectsVector.objects" is set.
     */
    public static BillingIAPObjectsVector getIAPObjects() {
        Recorder.record(CLASS, "getIAPObjects");
        if (Script.has("BillingJNI.getIAPObjects")) return null;
        BillingIAPObjectsVector v = new BillingIAPObjectsVector();
        if (Script.has("BillingIAPObjectsVector.objects")) {
            v.objects = null;
            return v;
        }
        for (String[] o : Script.offers()) {
            if (o == null) {
                v.objects.add(null);
                continue;
            }
            BillingIAPObjectDescription d = new BillingIAPObjectDescription();
            d.description = o[0];
            d.name = o[1];
            d.localizedPrice = o[2];
            d.optional_localizedOldPrice = o[3];
            d.purchaseIdentifier = o[4];
            v.objects.add(d);
        }
        return v;
    }

    /**
     * Records the purchase. With "BillingJNI.doPurchaseIAPItem" set to "bought" and the settlement
     * scripted ("BillingJNI.settlement": {address, key, CA file}), the store then tells the web API's
     * settlement route once, on a new "settlement" thread, as the store's own server would: the order
     * id is new per purchase, and a failed transfer or a 5xx answer is tried again with the same id
     * ("BillingJNI.settlementAttempts", default 5; "BillingJNI.settlementTimeoutMs", default 5000).
     * Each attempt is recorded as "settlementAttempt" (order id, status or "failed"), the end as
     * "settled" (order id, last status or "failed").
     */
    public static void doPurchaseIAPItem(String productId, int userId) {
        Recorder.record(CLASS, "doPurchaseIAPItem", productId, userId);
        if (!"bought".equals(Script.stringAnswer("BillingJNI.doPurchaseIAPItem", null))) return;
        final String[] settlement = Script.stringsAnswer("BillingJNI.settlement", null);
        if (settlement == null || settlement.length < 3) return;
        final String orderId = "order-" + nextOrder.getAndIncrement();
        final int attempts = Math.max(1, Script.intAnswer("BillingJNI.settlementAttempts", 5));
        final int timeoutMs = Math.max(1, Script.intAnswer("BillingJNI.settlementTimeoutMs", 5000));
        final String body = "{\"orderId\":" + quoted(orderId) + ",\"productId\":" + quoted(productId)
                + ",\"userId\":" + userId + "}";
        Thread thread = new Thread(() -> settle(settlement, orderId, body, attempts, timeoutMs), "settlement");
        thread.setDaemon(true);
        thread.start();
    }

    private static void settle(String[] settlement, String orderId, String body, int attempts, int timeoutMs) {
        String last = "failed";
        for (int i = 0; i < attempts; ++i) {
            int status = post(settlement, body, timeoutMs);
            last = status < 0 ? "failed" : String.valueOf(status);
            Recorder.record(CLASS, "settlementAttempt", orderId, last);
            if (status >= 200 && status < 500) break;
        }
        Recorder.record(CLASS, "settled", orderId, last);
    }

    /** The status of one POST; -1 when no answer came. Loopback addresses only. */
    private static int post(String[] settlement, String body, int timeoutMs) {
        HttpsURLConnection connection = null;
        try {
            URL url = new URL(settlement[0]);
            if (!"https".equals(url.getProtocol()) || !"127.0.0.1".equals(url.getHost())) return -1;
            connection = (HttpsURLConnection) url.openConnection();
            connection.setSSLSocketFactory(trusting(settlement[2]).getSocketFactory());
            connection.setConnectTimeout(timeoutMs);
            connection.setReadTimeout(timeoutMs);
            connection.setRequestMethod("POST");
            connection.setDoOutput(true);
            connection.setRequestProperty("Content-Type", "application/json");
            connection.setRequestProperty("Authorization", "Bearer " + settlement[1]);
            byte[] bytes = body.getBytes(StandardCharsets.UTF_8);
            connection.setFixedLengthStreamingMode(bytes.length);
            try (OutputStream out = connection.getOutputStream()) {
                out.write(bytes);
            }
            int status = connection.getResponseCode();
            InputStream in = status < HttpURLConnection.HTTP_BAD_REQUEST ? connection.getInputStream()
                                                                          : connection.getErrorStream();
            if (in != null) {
                try (InputStream answer = in) {
                    answer.readAllBytes();
                }
            }
            return status;
        } catch (IOException | GeneralSecurityException e) {
            return -1;
        } finally {
            if (connection != null) connection.disconnect();
        }
    }

    /** TLS that trusts only the given CA. */
    private static SSLContext trusting(String caFile) throws IOException, GeneralSecurityException {
        try (InputStream in = new FileInputStream(caFile)) {
            Certificate ca = CertificateFactory.getInstance("X.509").generateCertificate(in);
            KeyStore store = KeyStore.getInstance(KeyStore.getDefaultType());
            store.load(null, null);
            store.setCertificateEntry("ca", ca);
            TrustManagerFactory trust = TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
            trust.init(store);
            SSLContext context = SSLContext.getInstance("TLS");
            context.init(null, trust.getTrustManagers(), null);
            return context;
        }
    }

    private static String quoted(String text) {
        StringBuilder b = new StringBuilder("\"");
        if (text != null) {
            for (char c : text.toCharArray()) {
                if (c == '"' || c == '\\') {
                    b.append('\\').append(c);
                } else if (c < 0x20) {
                    b.append(String.format("\\u%04x", (int) c));
                } else {
                    b.append(c);
                }
            }
        }
        return b.append('"').toString();
    }
}
